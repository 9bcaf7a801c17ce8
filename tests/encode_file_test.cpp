/*
 * Runs the encoder as a class, not as a program, on lists written to a scratch directory, and
 * checks its return value, the text it prints and the file it leaves. The fixture's encode()
 * writes the bytes to in.txt, runs a new encoder and keeps its messages in printed for the test to
 * read. Generated lists are held against a separate model; the other tests fix the messages and
 * what stays behind after a failure.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "app/contract_encoder.h"
#include "support/files.h"
#include "support/model.h"
#include "support/ucs2.h"

namespace ce {
namespace {

class EncodeFile : public testing::Test {
  protected:
    Status encode(const std::string& inputBytes) {
        test::writeFile(inputPath(), inputBytes);
        std::ostringstream out;
        ContractEncoder encoder(out);
        const Status status = encoder.encodeFile(inputPath());
        printed = out.str();
        return status;
    }
    std::string inputPath() const { return (dir / "in.txt").string(); }
    std::string outputPath() const { return (dir / "contracts.bin").string(); }

    test::ScratchDirectory dir;
    std::string printed;
};

TEST_F(EncodeFile, GeneratedListsMatchTheModel) {
    std::mt19937 random(7);
    // Mostly names and data lines, with the awkward cases mixed in: empty lines, lone
    // carriage returns, lines that begin with 8, unmapped characters.
    const std::u16string letters = u"אבגדהוזחטיכלמנסעפצקרשתךםןףץ \"'(),-.";
    const std::u16string digits = u"0123456789";
    const std::u16string odd = u"\r\nA\t\xFEFF";
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::u16string text;
        const int lineCount = static_cast<int>(random() % 30);
        for (int i = 0; i < lineCount; ++i) {
            const bool data = i > 0 && random() % 3 != 0;
            const std::u16string& first = data ? digits : letters;
            text += first[random() % first.size()];
            for (unsigned n = random() % 12; n > 0; --n) {
                const unsigned pick = random() % 20;
                text += pick == 0  ? odd[random() % odd.size()]
                        : pick < 8 ? digits[random() % digits.size()]
                                   : letters[random() % letters.size()];
            }
            text += random() % 4 ? u"\r\n" : u"\n";
        }
        const auto expected = test::modelContractsFile(text);
        ASSERT_TRUE(expected);
        ASSERT_EQ(encode(test::ucs2File(text)), 0);
        EXPECT_EQ(test::readFile(outputPath()), expected);
    }
}

TEST_F(EncodeFile, PrintsTheOutputPathBeforeWriting) {
    ASSERT_EQ(encode(test::ucs2File(u"א\r\n1")), 0);
    EXPECT_EQ(printed, " Out file name : " + outputPath() + "\n");
}

TEST_F(EncodeFile, FailedRunsLeaveAnEarlierFileAsItWas) {
    // No byte order mark, a data line before a name, and a lone byte after the last character:
    // three faults that must show before the output path is printed.
    for (const std::string& input :
         {std::string("no mark"), test::ucs2File(u"1\r\nא"), test::ucs2File(u"א") + "\x05"}) {
        SCOPED_TRACE(testing::PrintToString(input));
        test::writeFile(outputPath(), "earlier");
        EXPECT_EQ(encode(input), 1);
        EXPECT_EQ(printed.find(" Out file name : "), std::string::npos) << printed;
        EXPECT_EQ(test::readFile(outputPath()), "earlier");
        EXPECT_EQ(test::listDirectory(dir.path()), "contracts.bin in.txt");
    }
}

TEST_F(EncodeFile, ContractsBeyondTheCountFieldFailAfterTheOutputLine) {
    std::u16string text;
    // Each name starts a contract even without data lines, so this makes 65536, one more than the
    // two count bytes can hold.
    for (int i = 0; i < 65536; ++i) {
        text += u"א\n";
    }
    EXPECT_EQ(encode(test::ucs2File(text)), 1);
    EXPECT_EQ(printed, " Out file name : " + outputPath() +
                           "\n Too many contracts: 65536, at most 65535 fit\n");
    EXPECT_EQ(test::listDirectory(dir.path()), "in.txt");
}

}  // namespace
}  // namespace ce
