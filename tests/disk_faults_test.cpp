// Every file-system call of the three writers failing in turn, through a fake disk: the
// encoder's contracts.bin, contract-dump --ucs2 and contract-check --fix in place. Each
// failure gives its message and exit status, and leaves the directory as it was: the old
// file unchanged and no temporary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_disks.h"
#include "support/files.h"
#include "support/writers.h"

namespace ce {
namespace {

using test::DiskCall;
using test::DiskFault;
using test::Writer;

enum class Outcome {
    failsReading,  // says the input cannot be read, and why; exit status 2
    failsWriting,  // says the output cannot be written, and why; exit status 2
    goesOn,        // the run ends as a clean one does
};

// One call of a clean run, and what its failure does.
struct Step {
    DiskCall call;
    Outcome onError;                     // failing with EIO, ENOSPC or EDQUOT
    std::optional<Outcome> onInterrupt;  // failing with EINTR, where a signal can interrupt it
};

// The calls of contract-dump's loader reading a small contracts.bin.
const std::vector<Step> loading = {
    {DiskCall::status, Outcome::failsReading, std::nullopt},
    {DiskCall::openToRead, Outcome::failsReading, Outcome::goesOn},
    {DiskCall::read, Outcome::failsReading, Outcome::goesOn},
    {DiskCall::read, Outcome::failsReading, Outcome::goesOn},  // the one that finds the end
    {DiskCall::close, Outcome::goesOn, Outcome::goesOn},
};

// The check that OUT is not the file read.
const Step notTheFileRead = {DiskCall::sameFile, Outcome::goesOn, std::nullopt};

// The calls of a replacement of a regular file by a small one.
const std::vector<Step> replacement = {
    {DiskCall::inspect, Outcome::failsWriting, std::nullopt},
    {DiskCall::create, Outcome::failsWriting, Outcome::goesOn},
    {DiskCall::keepAttributes, Outcome::failsWriting, std::nullopt},
    {DiskCall::write, Outcome::failsWriting, Outcome::goesOn},
    {DiskCall::startWriteback, Outcome::goesOn, std::nullopt},
    {DiskCall::sync, Outcome::failsWriting, std::nullopt},
    {DiskCall::close, Outcome::failsWriting, Outcome::failsWriting},
    {DiskCall::rename, Outcome::failsWriting, std::nullopt},
    {DiskCall::syncDirectory, Outcome::goesOn, std::nullopt},
};

// The calls of a write to standard output, after the check that it is not the file read.
const std::vector<Step> toStandardOutput = {
    {DiskCall::writesInto, Outcome::goesOn, std::nullopt},
    {DiskCall::write, Outcome::failsWriting, Outcome::goesOn},
};

// The calls of a write in place, to a device.
const std::vector<Step> inPlace = {
    {DiskCall::inspect, Outcome::failsWriting, std::nullopt},
    {DiskCall::openInPlace, Outcome::failsWriting, Outcome::goesOn},
    {DiskCall::write, Outcome::failsWriting, Outcome::goesOn},
    {DiskCall::close, Outcome::failsWriting, Outcome::failsWriting},
};

std::vector<Step> joined(std::vector<Step> first, const std::vector<Step>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

struct WriterSteps {
    Writer writer;
    std::vector<Step> steps;
};

std::vector<WriterSteps> writersAndSteps() {
    const std::vector<Writer> writers = test::replacingWriters(3, 2);
    const std::vector<Step> loadingOut = joined(loading, {notTheFileRead});
    return {
        {writers[0], joined({notTheFileRead}, replacement)},
        {writers[1], joined(loadingOut, replacement)},
        {writers[2], replacement},
        {test::dumpInPlace(3, 2, "/dev/null"), joined(loadingOut, inPlace)},
        {test::dumpInPlace(3, 2, "-"), joined(loading, toStandardOutput)},
    };
}

struct FaultyRun {
    test::WriterRun run;
    test::DirectoryFiles files;  // what the directory holds after it
    std::vector<DiskCall> calls;
    int faultsMet = 0;
};

FaultyRun runWith(const Writer& writer, const std::vector<DiskFault>& faults) {
    const test::ScratchDirectory dir;
    test::writeFiles(dir.path(), writer.before);
    test::FaultyDisk disk(faults);
    FaultyRun faulty;
    {
        const disk::DiskSwap swap(disk);
        faulty.run = writer.run(dir.path());
    }
    faulty.files = test::filesIn(dir.path());
    faulty.calls = disk.calls();
    faulty.faultsMet = disk.faultsMet();
    // Paths in messages name the directory, which the caller never sees.
    const std::string path = dir.path().string();
    for (std::size_t at; (at = faulty.run.printed.find(path)) != std::string::npos;) {
        faulty.run.printed.replace(at, path.size(), "DIR");
    }
    return faulty;
}

std::string reasonFor(DiskCall call, int error) {
    const std::string reason = std::strerror(error);
    return call == DiskCall::keepAttributes ? "cannot keep security.selinux: " + reason : reason;
}

TEST(DiskFaults, EachCallOfEachWriterFailingInTurnGivesItsMessageAndKeepsTheOldFile) {
    for (const WriterSteps& writerSteps : writersAndSteps()) {
        // Named, not bound: clang 14 lets no lambda capture a structured binding.
        const Writer& writer = writerSteps.writer;
        const std::vector<Step>& steps = writerSteps.steps;
        SCOPED_TRACE(writer.name);
        // The table names every call a clean run makes, in order.
        const FaultyRun clean = runWith(writer, {});
        std::vector<DiskCall> expectedCalls;
        for (const Step& step : steps) {
            expectedCalls.push_back(step.call);
        }
        ASSERT_EQ(clean.calls, expectedCalls);
        ASSERT_EQ(clean.run.status, 0) << clean.run.printed;
        ASSERT_EQ(clean.run.printed, writer.printedDone("DIR"));
        const test::DirectoryFiles done = clean.files;
        // A device written in place leaves the directory as it was.
        ASSERT_EQ(done == writer.before, writer.target.empty());

        const auto expectRun = [&](const DiskFault& fault, Outcome outcome) {
            SCOPED_TRACE(std::string(test::nameOf(fault.call)) + " #" + std::to_string(fault.nth) +
                         (fault.shortWrite ? " short" : std::string(" ") + strerror(fault.error)));
            const FaultyRun faulty = runWith(writer, {fault});
            EXPECT_EQ(faulty.faultsMet, 1);
            const std::string reason = reasonFor(fault.call, fault.error);
            switch (outcome) {
                case Outcome::failsReading:
                    EXPECT_EQ(faulty.run.status, 2);
                    EXPECT_EQ(faulty.run.printed, writer.cannotRead("DIR", reason));
                    EXPECT_EQ(faulty.files, writer.before);
                    break;
                case Outcome::failsWriting:
                    EXPECT_EQ(faulty.run.status, 2);
                    EXPECT_EQ(faulty.run.printed, writer.cannotWrite("DIR", reason));
                    EXPECT_EQ(faulty.files, writer.before);
                    break;
                case Outcome::goesOn:
                    EXPECT_EQ(faulty.run.status, 0);
                    EXPECT_EQ(faulty.run.printed, writer.printedDone("DIR"));
                    EXPECT_EQ(faulty.files, done);
                    break;
            }
        };
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            const int nth = static_cast<int>(
                std::count(expectedCalls.begin(), expectedCalls.begin() + i + 1, step.call));
            for (const int error : {EIO, ENOSPC, EDQUOT}) {
                expectRun({step.call, nth, error}, step.onError);
            }
            if (step.onInterrupt) {
                expectRun({step.call, nth, EINTR}, *step.onInterrupt);
            }
            if (step.call == DiskCall::write) {
                expectRun({.call = step.call, .nth = nth, .shortWrite = true}, Outcome::goesOn);
            }
        }
    }
}

// A removal happens only once something else has failed; when it fails too, the temporary
// file stays, and the message is the first failure's.
TEST(DiskFaults, AFailedRemovalLeavesTheTemporaryFileAndTheFirstFailuresMessage) {
    for (const Writer& writer : test::replacingWriters(3, 2)) {
        for (const DiskCall first : {DiskCall::keepAttributes, DiskCall::sync, DiskCall::rename}) {
            SCOPED_TRACE(writer.name + ", " + std::string(test::nameOf(first)));
            const FaultyRun faulty =
                runWith(writer, {{first, 1, ENOSPC}, {DiskCall::remove, 1, EIO}});
            EXPECT_EQ(faulty.faultsMet, 2);
            EXPECT_EQ(faulty.run.status, 2);
            EXPECT_EQ(faulty.run.printed, writer.cannotWrite("DIR", reasonFor(first, ENOSPC)));
            test::DirectoryFiles left = faulty.files;
            for (const auto& [name, bytes] : writer.before) {
                EXPECT_EQ(left[name], bytes) << name;
                left.erase(name);
            }
            // The target's name, a dot and 16 hexadecimal digits.
            ASSERT_EQ(left.size(), 1u);
            const std::string& temporary = left.begin()->first;
            EXPECT_EQ(temporary.size(), writer.target.size() + 17) << temporary;
            EXPECT_TRUE(temporary.starts_with(writer.target + ".")) << temporary;
            EXPECT_EQ(temporary.find_first_not_of("0123456789abcdef", writer.target.size() + 1),
                      std::string::npos)
                << temporary;
        }
    }
}

}  // namespace
}  // namespace ce
