// Every state a power cut can leave while a writer replaces its file: the changes of one real
// run recorded through the disk interface, and each state a journaling file system allows
// built and checked (support/crash_states.h gives the model).
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "support/crash_states.h"
#include "support/fake_disks.h"
#include "support/files.h"
#include "support/writers.h"

namespace ce {
namespace {

using test::Writer;

// Lists whose outputs span a few blocks, so that a crash can keep part of a file.
constexpr int contracts = 20;
constexpr int dataLines = 25;

std::vector<Writer> writers() {
    std::vector<Writer> writers = test::replacingWriters(contracts, dataLines);
    Writer first = writers[0];
    first.name += ", no contracts.bin before";
    first.before.erase(first.target);
    writers.push_back(first);
    return writers;
}

// Runs writer through disk (which passes the calls on to recorder) and explores the crash
// states of the changes recorded.
test::CrashExploration explore(const Writer& writer, disk::Disk& disk,
                               const test::RecordingDisk& recorder) {
    const test::ScratchDirectory dir;
    test::writeFiles(dir.path(), writer.before);
    {
        const disk::DiskSwap swap(disk);
        const test::WriterRun run = writer.run(dir.path());
        EXPECT_EQ(run.status, 0) << run.printed;
    }
    return test::exploreCrashStates(writer.before, test::filesIn(dir.path()), writer.target,
                                    recorder.changes(), dir.path());
}

TEST(CrashStates, EveryStateOfEachWriterHoldsTheOldFileOrTheCompleteNewOne) {
    std::size_t total = 0;
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        test::RecordingDisk recorder;
        const test::CrashExploration found = explore(writer, recorder, recorder);
        EXPECT_EQ(found.broken, std::vector<std::string>{});
        // Every prefix of at least create, write, fsync, rename and the directory's fsync.
        EXPECT_GE(found.states, 6u);
        std::cout << writer.name << ": " << recorder.changes().size() << " changes, "
                  << found.states << " crash states\n";
        total += found.states;
    }
    std::cout << "crash states explored: " << total << "\n";
}

// Without the fsync before the rename, a crash can make the rename durable before the data:
// contracts.bin is then neither file.
TEST(CrashStates, AWriterWithoutTheFsyncBeforeTheRenameIsFound) {
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        test::RecordingDisk recorder;
        test::FaultyDisk withoutFsync({{.call = test::DiskCall::sync, .skip = true}}, recorder);
        const test::CrashExploration found = explore(writer, withoutFsync, recorder);
        ASSERT_EQ(withoutFsync.faultsMet(), 1);
        ASSERT_FALSE(found.broken.empty());
        std::cout << writer.name << " without its fsync: " << found.broken.size() << " of "
                  << found.states << " crash states broken, the first " << found.broken.front()
                  << "\n";
    }
}

// The model itself, on changes written out by hand: what each kind of crash keeps.
TEST(CrashStates, TheModelLosesWhatNoFsyncCoveredAndNothingElse) {
    const std::filesystem::path dir = "/d";
    const std::string block(test::crashBlockSize, 'a');
    const std::vector<test::DiskChange> changes = {
        {.kind = test::DiskChange::Kind::create, .path = "/d/t"},
        {.kind = test::DiskChange::Kind::write, .path = "/d/t", .offset = 0, .bytes = block + "b"},
        {.kind = test::DiskChange::Kind::rename, .path = "/d/t", .to = "/d/f"},
    };
    // One line for each state: each file, a long one by its size and its first byte (a for
    // the block written, z for zeros).
    std::string found;
    for (const test::CrashState& state : test::crashStates({{"f", "old"}}, changes, dir)) {
        std::string line;
        for (const auto& [name, bytes] : state.files) {
            const std::string shown =
                bytes.size() > 3 ? std::to_string(bytes.size()) + (bytes[0] ? "a" : "z") : bytes;
            line += (line.empty() ? "" : " ") + name + "=" + shown;
        }
        found += line + "\n";
    }
    // Before any change; after the create, durable or not; after the write, whose two
    // blocks are each kept or lost; after the rename, not durable, then durable.
    const std::string expected = R"(f=old
f=old
f=old t=
f=old
f=old t=
f=old t=4096a
f=old t=4097z
f=old t=4097a
f=old
f=old t=
f=old t=4096a
f=old t=4097z
f=old t=4097a
f=
f=4096a
f=4097z
f=4097a
)";
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace ce
