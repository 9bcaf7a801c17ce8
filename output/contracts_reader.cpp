// The reader follows the grammar at the top of write_contracts.cpp. It also checks what the
// encoder guarantees beyond the bytes: no empty line, names that do not begin with a digit
// and data lines that do, so that a file it accepts says the same after a round trip.
#include "output/contracts_reader.h"

#include "contracts/line_class.h"
#include "decoding/char_table.h"
#include "output/contracts_file.h"

namespace ce {

namespace {

// Reads one file by descent: parse takes the header, parseContract a contract and parseLine a
// line, all moving the shared place at_. The first failure is kept in error_ and passed up as
// false. A parser serves one parse, since nothing resets its state.
class Parser {
  public:
    explicit Parser(std::span<const Code> bytes) : bytes_(bytes) {}

    ReadResult parse() {
        ReadResult result;
        if (bytes_.size() < headerSize) {
            return fail(bytes_.size(),
                        "file is shorter than the " + std::to_string(headerSize) + "-byte header");
        }
        for (std::size_t i = 0; i < magic.size(); ++i) {
            if (bytes_[i] != magic[i]) {
                return fail(i, "magic is not \"pb\"");
            }
        }
        // Least significant byte first: 08 01 00 00 gives 264. The top byte is widened before its
        // shift, as in an int it could reach the sign bit.
        result.file.size = static_cast<std::uint32_t>(bytes_[2] | bytes_[3] << 8 | bytes_[4] << 16 |
                                                      std::uint32_t{bytes_[5]} << 24);
        result.file.count = static_cast<std::uint16_t>(bytes_[6] | bytes_[7] << 8);
        // Settled before any contract is read, so a file cut short is reported at its size field,
        // offset 2, and not as a broken line.
        if (result.file.size != bytes_.size()) {
            return fail(2, "size field says " + std::to_string(result.file.size) +
                               " bytes, the file has " + std::to_string(bytes_.size()));
        }
        at_ = headerSize;
        auto& contracts = result.file.contracts;
        while (at_ < bytes_.size() && contracts.size() < result.file.count) {
            if (!parseContract(contracts.emplace_back())) {
                return std::move(error_);
            }
        }
        if (contracts.size() < result.file.count) {
            return fail(at_, countMessage(result.file.count, contracts.size()));
        }
        if (at_ < bytes_.size()) {
            // Whole contracts past the count mean a wrong count; anything else is debris.
            const std::size_t extraStart = at_;
            std::size_t total = contracts.size();
            // Goes on counting from the contracts already read: with a count of 2 and four in the
            // file, the message says 4. extra is emptied each time because parseContract appends
            // its data lines. The error of a failed extra is dropped for one at extraStart.
            for (Contract extra; at_ < bytes_.size(); extra = {}, ++total) {
                if (!parseContract(extra)) {
                    return fail(extraStart, "bytes after the last contract");
                }
            }
            return fail(extraStart, countMessage(result.file.count, total));
        }
        return result;
    }

  private:
    static std::string countMessage(std::size_t count, std::size_t found) {
        return "count says " + std::to_string(count) + " contracts, the file has " +
               std::to_string(found);
    }

    ReadResult fail(std::size_t offset, std::string message) {
        return {{}, LayoutError{offset, std::move(message)}};
    }

    bool failHere(std::size_t offset, std::string message) {
        error_ = fail(offset, std::move(message));
        return false;
    }

    // One line: codes, then the separator 0x00.
    bool parseLine(CodeString& line) {
        const std::size_t start = at_;
        for (; at_ < bytes_.size(); ++at_) {
            const Code code = bytes_[at_];
            if (code == 0x00) {
                if (at_ == start) {
                    return failHere(at_, "empty line");
                }
                // The increment comes before the end is taken, so the line keeps its 0x00 and at_
                // stands past it: with start 8 and the separator at 10, the line is bytes 8 to 10
                // and at_ is 11.
                line.assign(bytes_.begin() + start, bytes_.begin() + ++at_);
                return true;
            }
            // Tested before the table, so that a contract's end inside a line is reported as a
            // missing separator.
            if (code == 0x01) {
                return failHere(at_, "line not ended by 0x00");
            }
            if (!isTableCode(code) && code != unmappedCode) {
                return failHere(at_, "code " + std::to_string(code) + " is not in the table");
            }
        }
        return failHere(at_, "line not ended by 0x00");
    }

    bool parseContract(Contract& contract) {
        const std::size_t nameStart = at_;
        if (!parseLine(contract.name)) {
            return false;
        }
        // at_ is already past the line here, so the error is placed at the saved start.
        if (isDataLine(contract.name)) {
            return failHere(nameStart, "name begins with a digit");
        }
        // A 0x01 counts as the contract's end only where a line would begin. A name with no data
        // lines is accepted.
        while (at_ < bytes_.size() && bytes_[at_] != 0x01) {
            const std::size_t lineStart = at_;
            CodeString line;
            if (!parseLine(line)) {
                return false;
            }
            if (!isDataLine(line)) {
                return failHere(lineStart, "data line does not begin with a digit");
            }
            contract.dataLines.push_back(std::move(line));
        }
        // The loop also stops when the bytes run out, and bytes_[at_] must not be read then.
        if (at_ == bytes_.size()) {
            return failHere(at_, "contract not ended by 0x01");
        }
        ++at_;
        return true;
    }

    std::span<const Code> bytes_;
    std::size_t at_ = 0;
    ReadResult error_;
};

}  // namespace

ReadResult readContractsFile(std::span<const Code> bytes) {
    return Parser(bytes).parse();
}

}  // namespace ce
