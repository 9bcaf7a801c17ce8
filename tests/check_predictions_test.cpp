// What contract-check says the encoder will stop with is what the real encoder prints: each
// list that check finds an error in, run through both executables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/encoder_under_test.h"
#include "support/files.h"
#include "support/process.h"
#include "support/ucs2.h"

namespace ce {
namespace {

namespace fs = std::filesystem;
using test::encoderUnderTest;

struct PredictionCase {
    const char* name;
    std::string list;
    friend void PrintTo(const PredictionCase& c, std::ostream* os) { *os << c.name; }
};

// Every message the report quotes as the encoder's: the text between the quotes after
// "contract-encoder stops with".
std::vector<std::string> quotedMessages(const std::string& report) {
    const std::string before = "contract-encoder stops with \"";
    std::vector<std::string> quoted;
    for (std::size_t at = report.find(before); at != std::string::npos;
         at = report.find(before, at)) {
        at += before.size();
        const std::size_t end = report.find('"', at);
        quoted.push_back(report.substr(at, end - at));
    }
    return quoted;
}

// The encoder's last message before " Encoding failed", or nothing if it did not fail.
std::string lastMessage(const std::string& transcript) {
    const std::string& newline = encoderUnderTest().newline;
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = transcript.find(newline, start)) != std::string::npos;
         start = end + newline.size()) {
        lines.push_back(transcript.substr(start, end - start));
    }
    const auto failed = std::find(lines.begin(), lines.end(), " Encoding failed");
    return failed == lines.end() || failed == lines.begin() ? "" : *(failed - 1);
}

class CheckPredictions : public testing::TestWithParam<PredictionCase> {};

TEST_P(CheckPredictions, TheEncoderStopsWithTheQuotedMessage) {
    const test::ScratchDirectory dir;
    test::writeFile(dir / "l.txt", GetParam().list);

    const test::ProcessResult check =
        encoderUnderTest().runTool(encoderUnderTest().check, {"l.txt"}, dir.path());
    EXPECT_EQ(check.exitStatus, 1);
    const std::vector<std::string> quoted = quotedMessages(check.out);
    ASSERT_EQ(quoted.size(), 1u) << check.out;

    const test::ProcessResult run = encoderUnderTest().run({"l.txt"}, dir.path());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(lastMessage(run.out), " " + quoted.front()) << run.out;
    EXPECT_EQ(test::listDirectory(dir.path()), "l.txt");
}

std::string manyContracts() {
    std::u16string text;
    for (int i = 0; i < 65536; ++i) {
        text += u"א\r\n";
    }
    return test::ucs2File(text);
}

// The contracts file over 4294967295 bytes is predicted too, but the list it takes is larger
// than a test should write.
INSTANTIATE_TEST_SUITE_P(
    Lists, CheckPredictions,
    testing::Values(PredictionCase{"Utf8WithoutAMark", "כהן משה\r\n"},
                    PredictionCase{"Utf8WithAMark", "\xEF\xBB\xBFכהן משה\r\n"},
                    PredictionCase{"Utf16LittleEndian", std::string("\xFF\xFE\xDB\x05\r\0\n\0", 8)},
                    PredictionCase{"Empty", ""},
                    PredictionCase{"OddLength", test::ucs2File(u"כהן\r\n") + "\x05"},
                    PredictionCase{"DataLineFirst", test::ucs2File(u"4821-0051234\r\nכהן\r\n")},
                    PredictionCase{"OneContractTooMany", manyContracts()}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ce
