// The reader follows the grammar in contracts_format.h. It also checks what the encoder
// guarantees beyond the bytes: no empty line, names that do not begin with a digit and data
// lines that do, so that a file it accepts says the same after a round trip.
#include "dump/contracts_reader.h"

#include "common/plural.h"
#include "contracts/line_class.h"
#include "decoding/char_table.h"

namespace ce {

namespace {

// Reads the bytes once from front to back. at_ is the position that parseLine and parseContract
// move on, and both return false once they have put an error in result_. A Parser serves for one
// parse, which moves the result out.
class Parser {
  public:
    Parser(std::span<const Code> bytes, bool whole) : bytes_(bytes), whole_(whole) {}

    ReadResult parse() {
        // Comes first because decoding the header needs all its bytes.
        if (bytes_.size() < headerSize) {
            return fail(bytes_.size(),
                        "file is shorter than the " + std::to_string(headerSize) + "-byte header");
        }
        for (std::size_t i = 0; i < magic.size(); ++i) {
            if (bytes_[i] != magic[i]) {
                return fail(i, "magic is not \"pb\"");
            }
        }
        result_.summary.header = decodeHeader(bytes_.first<headerSize>());
        const Header header = result_.summary.header;
        // Any difference is an error, reported at byte 2, where the size field starts. For a file
        // cut after its start the true length is unknown, so a field of 100 is answered with "more
        // than 100".
        if (header.size != bytes_.size()) {
            return fail(2, "size field says " + plural(header.size, "byte", "bytes") +
                               ", the file has " + (whole_ ? "" : "more than ") +
                               std::to_string(whole_ ? bytes_.size() : header.size));
        }
        at_ = headerSize;
        // A reference into the result, so that counting here fills in the summary.
        std::size_t& contracts = result_.summary.contracts;
        while (at_ < bytes_.size() && contracts < header.count) {
            if (!parseContract()) {
                return std::move(result_);
            }
            ++contracts;
        }
        // The bytes ran out first: a count of 3 over two contracts says that the file has 2.
        if (contracts < header.count) {
            return fail(at_, countMessage(header.count, contracts));
        }
        if (at_ < bytes_.size()) {
            // Whole contracts past the count mean a wrong count; anything else is debris.
            const std::size_t extraStart = at_;
            // With a count of 2 and three whole contracts, total reaches 3 and the message names
            // both numbers. If an extra contract fails to parse, its own error is dropped, and the
            // place where the extra bytes start is reported instead.
            std::size_t total = contracts;
            for (; at_ < bytes_.size(); ++total) {
                if (!parseContract()) {
                    return fail(extraStart, "bytes after the last contract");
                }
            }
            return fail(extraStart, countMessage(header.count, total));
        }
        return std::move(result_);
    }

  private:
    static std::string countMessage(std::size_t count, std::size_t found) {
        return "count says " + plural(count, "contract", "contracts") + ", the file has " +
               std::to_string(found);
    }

    // Gives an empty summary with the error, while failHere keeps what result_ has gathered so
    // far.
    ReadResult fail(std::size_t offset, std::string message) {
        return {{}, LayoutError{offset, std::move(message)}};
    }

    bool failHere(std::size_t offset, std::string message) {
        result_.error = LayoutError{offset, std::move(message)};
        return false;
    }

    // One line: codes, then the separator; leaves the codes in line_.
    bool parseLine() {
        const std::size_t start = at_;
        for (; at_ < bytes_.size(); ++at_) {
            const Code code = bytes_[at_];
            // Tested before the two end codes below, which would otherwise accept an empty line at
            // 0x00 or name the wrong fault at 0x01.
            if (at_ == start && (code == fieldSeparator || code == contractTerminator)) {
                return failHere(at_, "empty line");
            }
            if (code == fieldSeparator) {
                // A view into the file's bytes without the separator; the next line parsed
                // replaces it.
                line_ = bytes_.subspan(start, at_ - start);
                ++at_;
                return true;
            }
            if (code == contractTerminator) {
                return failHere(at_, "line not ended by 0x00");
            }
            if (code == lineFeedCode || code == carriageReturnCode) {
                return failHere(at_,
                                "code " + std::to_string(code) + " (a line break) inside a line");
            }
            if (!isTableCode(code) && code != unmappedCode) {
                return failHere(at_, "code " + std::to_string(code) + " is not in the table");
            }
        }
        return failHere(at_, "line not ended by 0x00");
    }

    bool parseContract() {
        const std::size_t nameStart = at_;
        if (!parseLine()) {
            return false;
        }
        // parseLine has refused empty lines, so there is a first code to judge. The error points
        // at nameStart because at_ is already past the line.
        if (isDataLine(line_)) {
            return failHere(nameStart, "name begins with a digit");
        }
        std::size_t dataLines = 0;
        // Stopping at the terminator here keeps parseLine from taking it for an empty line; a
        // contract may have no data lines.
        while (at_ < bytes_.size() && bytes_[at_] != contractTerminator) {
            const std::size_t lineStart = at_;
            if (!parseLine()) {
                return false;
            }
            if (!isDataLine(line_)) {
                return failHere(lineStart, "data line does not begin with a digit");
            }
            ++dataLines;
        }
        // The loop ends at a terminator or at the end of the bytes, and only a terminator may be
        // stepped over.
        if (at_ == bytes_.size()) {
            return failHere(at_, "contract not ended by 0x01");
        }
        ++at_;
        // Added only once the contract is complete, so a broken one adds no data lines to the
        // summary.
        result_.summary.dataLines += dataLines;
        return true;
    }

    std::span<const Code> bytes_;
    bool whole_;
    std::span<const Code> line_;
    std::size_t at_ = 0;
    ReadResult result_;
};

}  // namespace

ReadResult checkContractsFile(std::span<const Code> bytes, bool whole) {
    return Parser(bytes, whole).parse();
}

}  // namespace ce
