/*
 * Writes small and large files to a scratch directory, has ContractEncoder::readCodes decode them,
 * and checks the status, the codes and the printed messages. Expected results are either spelled
 * out or come from a plain decoder here that reads through a stream, and both decoders fill the
 * same struct so that they compare field by field. In these tests status 0 is a whole text, 1 is
 * content that is refused (no mark, half a unit, too many characters), and 2 is a file that cannot
 * be opened or read. Messages are compared exactly, so their wording and order count too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>

#include "app/contract_encoder.h"
#include "common/line_end.h"
#include "decoding/char_table.h"
#include "support/files.h"
#include "support/ucs2.h"

namespace ce {
namespace {

struct Decoded {
    Status status;
    CodeString codes;
    std::string printed;
};

// A new encoder for each call, so nothing carries over from one read to the next; its messages are
// caught in the string stream it is built with.
Decoded decode(const std::string& path) {
    std::ostringstream out;
    ContractEncoder encoder(out);
    Decoded result;
    result.status = encoder.readCodes(path, result.codes);
    result.printed = out.str();
    return result;
}

// The decoder at its simplest: two bytes at a time through the stream.
Decoded referenceDecode(const std::string& path) {
    std::ostringstream out;
    // Status starts as failure and turns 0 at one place, where the input ends between two units,
    // so both error branches can leave it alone.
    Decoded result{1, {}, {}};
    std::ifstream in(path, std::ios::binary);
    // Kept as int, since get() returns EOF outside the range of a byte: a file of no bytes or one
    // byte then fails the comparison with the mark like any wrong byte.
    const int first = in.get();
    const int second = in.get();
    if (first != 0xFE || second != 0xFF) {
        out << " " << path << " is not it UC2-BE-BOM format";
        lineEnd(out);
    } else {
        while (true) {
            const int high = in.get();
            if (high == EOF) {
                result.status = 0;
                break;
            }
            const int low = in.get();
            // The input ended inside a unit. The codes of the whole units before it stay in the
            // result beside the failure status.
            if (low == EOF) {
                out << " Error while reading " << path;
                lineEnd(out);
                break;
            }
            // The high byte is shifted before the low one is joined: 0x05 and 0xD0 give 0x05D0,
            // which is א. Passing out puts messages about unexpected characters in reading order,
            // ahead of a later read error.
            result.codes.push_back(
                ContractEncoder::encodeChar(static_cast<char16_t>(high << 8 | low), out));
        }
    }
    result.printed = out.str();
    return result;
}

class ReadCodes : public testing::Test {
  protected:
    Decoded decodeBytes(const std::string& bytes) {
        test::writeFile(path(), bytes);
        return decode(path());
    }
    // Names the input without creating it; the file exists once a test has written it, which the
    // missing-file test relies on.
    std::string path() const { return (dir / "in.txt").string(); }

    test::ScratchDirectory dir;
};

TEST_F(ReadCodes, DecodesEveryUnitHighByteFirst) {
    const Decoded result = decodeBytes(test::ucs2File(u"אב\r\n1A"));
    EXPECT_EQ(result.status, 0);
    // In order: א is 30, ב 31, carriage return 2, line feed 3, the digit 1 is 11, and A, which is
    // outside the table, becomes 255 and is reported by its value 65.
    EXPECT_EQ(result.codes, (CodeString{30, 31, 2, 3, 11, 255}));
    EXPECT_EQ(result.printed, "Unexpected wchar: 65\n");
}

TEST_F(ReadCodes, MarkAloneIsAnEmptyText) {
    const Decoded result = decodeBytes("\xFE\xFF");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.codes.empty());
    EXPECT_EQ(result.printed, "");
}

TEST_F(ReadCodes, WithoutTheBigEndianMarkFails) {
    for (const std::string& bytes :
         {std::string(), std::string("\xFE"), std::string("\xFF\xFE\x05\xD0"),
          std::string("\x05\xD0\x05\xD1"), std::string("\xFE\xFE")}) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        const std::string inputPath = path();
        const Decoded result = decodeBytes(bytes);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.printed, " " + inputPath + " is not it UC2-BE-BOM format\n");
    }
}

TEST_F(ReadCodes, OddTrailingByteFailsAfterTheWholeUnitsBefore) {
    // The length is given because the text holds a zero byte, where a plain C string would end
    // after the mark. 00 41 is a whole unit, and the last 05 is half of one.
    const Decoded result = decodeBytes(std::string("\xFE\xFF\x00\x41\x05", 5));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.printed, "Unexpected wchar: 65\n Error while reading " + path() + "\n");
}

TEST_F(ReadCodes, MissingFileOrDirectoryCannotBeOpened) {
    for (const std::string& missing : {path(), dir.path().string(), std::string()}) {
        SCOPED_TRACE(missing);
        const Decoded result = decode(missing);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.printed, " Could not open file " + missing + "\n");
    }
}

TEST_F(ReadCodes, DeviceErrorIsAReadErrorNotAShortText) {
    // Reading this process's memory at address 0 fails with an I/O error.
    const Decoded result = decode("/proc/self/mem");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.printed, " Error while reading /proc/self/mem\n");
}

TEST_F(ReadCodes, ListFromAPipeWhoseSizeIsUnknownIsDecodedWhole) {
    std::u16string list;
    for (int line = 0; line < 40000; ++line) {
        list += line % 5 == 0 ? u"כהן משה A\r\n" : u"4821-0051234\r\n";
    }
    const std::string bytes = test::ucs2File(list);
    const Decoded fromFile = decodeBytes(bytes);
    const std::filesystem::path fifo = dir / "list.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO to write waits for a reader, so the writer needs a thread of its own; on this
    // thread it would block before decode could open the other end.
    auto writer =
        std::async(std::launch::async, [&] { std::ofstream(fifo, std::ios::binary) << bytes; });
    const Decoded fromPipe = decode(fifo.string());
    writer.get();
    EXPECT_EQ(fromPipe.status, 0);
    EXPECT_EQ(fromPipe.codes, fromFile.codes);
    EXPECT_EQ(fromPipe.codes.shape, fromFile.codes.shape);
    EXPECT_EQ(fromPipe.printed, fromFile.printed);
}

TEST_F(ReadCodes, AgreesWithTheReferenceDecoderAcrossBlockBoundaries) {
    // A fixed seed gives the same characters on each run, so a failure can be repeated.
    std::mt19937 random(20261218);
    // Characters from the table and outside it; sizes around the block size of the reader.
    const std::u16string pool = u"אבךץ 0189\r\n\"()A\t\xFEFF";
    for (const std::size_t size : {0u, 1u, 2u, 3u, 32767u, 32768u, 32769u, 65535u, 65536u, 65537u,
                                   100000u, 131073u, 262143u, 262144u, 262145u, 524289u, 600000u}) {
        SCOPED_TRACE(size);
        std::string bytes = "\xFE\xFF";
        // Size counts the bytes after the mark. With 3, the loop adds one unit and stops, and the
        // odd byte below makes up the rest, so odd sizes must end in the read error.
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            bytes += test::bigEndian(std::u16string(1, pool[random() % pool.size()]));
        }
        if (size % 2) {
            bytes += '\x07';
        }
        test::writeFile(path(), bytes);
        const Decoded fast = decode(path());
        const Decoded reference = referenceDecode(path());
        EXPECT_EQ(fast.status, reference.status);
        EXPECT_EQ(fast.codes, reference.codes);
        EXPECT_EQ(fast.printed, reference.printed);
        if (fast.status == 0) {
            // The shape that reading records, against a count of the codes themselves.
            TextShape shape;
            for (std::size_t i = 0; i < fast.codes.size(); ++i) {
                shape.lineFeeds += fast.codes[i] == lineFeedCode;
                // A carriage return is stray when another code than a line feed follows: 2, 3 is
                // not, 2, 11 is. One at the very end does not count, and the size test also keeps
                // the index in range.
                shape.strayCarriageReturn |= fast.codes[i] == carriageReturnCode &&
                                             i + 1 < fast.codes.size() &&
                                             fast.codes[i + 1] != lineFeedCode;
            }
            EXPECT_EQ(fast.codes.shape, shape);
        }
    }
}

TEST_F(ReadCodes, EncoderReadsAgainAfterAFailedRead) {
    std::ostringstream out;
    ContractEncoder encoder(out);
    const std::string odd = (dir / "odd.txt").string();
    const std::string unmarked = (dir / "unmarked.txt").string();
    test::writeFile(odd, std::string("\xFE\xFF\x05\xD0\x05", 5));
    test::writeFile(unmarked, "ab");
    test::writeFile(path(), test::ucs2File(u"א"));
    // The same encoder fails with half a unit, a missing mark and a missing file in turn; the good
    // read after each shows that no failure lingers in it.
    for (const std::string& failing : {odd, unmarked, (dir / "missing.txt").string()}) {
        SCOPED_TRACE(failing);
        CodeString failed;
        EXPECT_NE(encoder.readCodes(failing, failed), 0);
        CodeString codes;
        EXPECT_EQ(encoder.readCodes(path(), codes), 0);
        EXPECT_EQ(codes, CodeString{30});
    }
}

TEST_F(ReadCodes, TextLongerThanLineOffsetsReachIsRefusedBeforeReading) {
    // A sparse file: 2^32 characters after the mark, which would take minutes to decode.
    test::writeFile(path(), "\xFE\xFF");
    // The widened 1 keeps the shift from overflowing int. The file is 8589934594 bytes long, which
    // makes 4294967296 characters, one more than 32 bits can number.
    std::filesystem::resize_file(path(), 2 + 2 * (std::uintmax_t{1} << 32));
    const Decoded result = decode(path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.printed, " List too long: 4294967296 characters, at most 4294967295 fit\n");
    EXPECT_TRUE(result.codes.empty());
}

}  // namespace
}  // namespace ce
