#include "reading/read_list.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

#include "reading/list_guess.h"
#include "system/native_path.h"
#include "system/piece_stage.h"

namespace ce {

namespace {

// Big enough that a read call costs little, small enough to stay in the cache while its
// characters are checked.
constexpr std::size_t blockSize = std::size_t{64} << 10;

std::span<const unsigned char> bytesOf(std::string_view block) {
    return {reinterpret_cast<const unsigned char*>(block.data()), block.size()};
}

// Whether a list that begins with mark and first, its first block, begins as UTF-8.
bool beginsAsUtf8(const Mark& mark, std::span<const unsigned char> first) {
    Utf8Check check;
    return isUtf8Encoding(mark.encoding) &&
           check.add(first.subspan(std::min(mark.size, first.size())));
}

const std::string tooLarge =
    "larger than " + std::to_string(maxListSize) + " bytes (4 GiB), the most contract-check reads";

}  // namespace

bool ListFile::fail(const std::string& reason) {
    failure_ = reason;
    return false;
}

bool ListFile::open(const std::string& path, const ListReading& reading) {
    std::error_code error;
    const std::filesystem::path native = nativePath(path);
    if (std::filesystem::is_directory(native, error)) {
        return fail(std::make_error_code(std::errc::is_a_directory).message());
    }
    // A file that says its size is refused before a byte of it is read.
    if (std::filesystem::is_regular_file(native, error) &&
        std::filesystem::file_size(native, error) > maxListSize && !error) {
        return fail(tooLarge);
    }
    path_ = path;
    errno = 0;
    in_.open(native, std::ios::binary);
    if (!in_) {
        return fail(errno ? std::strerror(errno) : "cannot be opened");
    }
    // A pipe cannot go back to its start: what is read of it is kept until its encoding is
    // found, and all of it when it is to be read again.
    seekable_ = in_.tellg() != std::streampos(-1);
    keeping_ = !seekable_;
    if (!readBlock() && !failure_.empty()) {
        return false;
    }
    // No text list begins as a zip or a compound file does.
    if (isOfficeFile(bytesOf(block_))) {
        return openOffice(reading.officeAsRead);
    }
    if (reading.named) {
        encoding_ = reading.named;
        clue_.named = true;
        keeping_ = keeping_ && reading.again;
        return rewind(0);
    }
    mark_ = markOf(bytesOf(block_));
    if (reading.utf8AsRead && seekable_ && beginsAsUtf8(mark_, bytesOf(block_))) {
        encoding_ = mark_.encoding;
        utf8Unconfirmed_ = true;
    } else if (!guessEncoding()) {
        return false;
    }
    keeping_ = keeping_ && reading.again;
    return rewind(mark_.size);
}

bool ListFile::guessEncoding() {
    EncodingGuess guess(mark_);
    const auto addFromStart = [&] {
        if (!rewind(mark_.size)) {
            return false;
        }
        while (guess.open() && readBlock()) {
            guess.add(bytesOf(block_));
        }
        return failure_.empty();
    };
    // Only all of its bytes tell UTF-8 from the code pages, from UTF-16 without a mark and
    // from no known encoding.
    if (isUtf8Encoding(mark_.encoding) && !addFromStart()) {
        return false;
    }
    guess.finish();
    if (guess.again()) {
        if (!addFromStart()) {
            return false;
        }
        guess.finish();
    }
    encoding_ = guess.recognise(clue_);
    return true;
}

bool ListFile::openOffice(bool asRead) {
    // Room for the whole file at once, where it says its size.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(nativePath(path_), error);
    std::string bytes;
    bytes.reserve(error ? 0
                        : static_cast<std::size_t>(std::min<std::uintmax_t>(size, maxListSize)));
    bytes += block_;
    while (readBlock()) {
        bytes += block_;
    }
    if (!failure_.empty()) {
        return false;
    }
    in_.close();
    kept_.clear();
    if (asRead) {
        officeBytes_ = std::move(bytes);
        officePending_ = true;
        encoding_ = Encoding::ucs2BigEndian;
        return true;
    }
    // A workbook's rows made lines as they are read; those of a sheet whose cells come out of
    // order, once they are all read and put in order.
    const std::span<const unsigned char> file = bytesOf(bytes);
    OfficeLines lines;
    std::optional<OfficeReading> streamed = readOfficeFile(file, lines);
    OfficeReading reading = streamed ? std::move(*streamed) : readOfficeFile(file);
    if (reading.problem != OfficeProblem::none) {
        officeRefused_ = std::move(reading);
        return true;
    }
    office_ = streamed ? lines.finish(reading.document) : officeList(reading.document);
    bytes = std::string();
    encoding_ = Encoding::ucs2BigEndian;
    return true;
}

bool ListFile::rewind(std::uint64_t offset) {
    read_ = offset;
    if (!seekable_) {
        // A pipe is read again from the bytes kept of it.
        if (dropped_) {
            return fail("cannot be read again from its start");
        }
        nextKept_ = 0;
        skip_ = static_cast<std::size_t>(offset);
        return true;
    }
    in_.clear();
    if (!in_.seekg(static_cast<std::streamoff>(offset))) {
        return fail("cannot be read again from its start");
    }
    return true;
}

bool ListFile::reopen() {
    // A second read starts from the start again.
    if (seekable_ && !in_.is_open()) {
        errno = 0;
        in_.open(nativePath(path_), std::ios::binary);
        if (!in_) {
            return fail("cannot be read again");
        }
    }
    return true;
}

bool ListFile::readBlock() {
    while (nextKept_ < kept_.size()) {
        block_ = kept_[nextKept_++];
        const std::size_t skipped = std::min(skip_, block_.size());
        block_.remove_prefix(skipped);
        skip_ -= skipped;
        read_ += block_.size();
        if (!block_.empty()) {
            return true;
        }
    }
    block_ = {};
    if (!in_.is_open()) {
        return false;
    }
    buffer_.resize(blockSize);
    errno = 0;
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.resize(static_cast<std::size_t>(in_.gcount()));
    read_ += buffer_.size();
    if (in_.bad()) {
        return fail(errno ? std::strerror(errno) : "read error");
    }
    if (read_ > maxListSize) {
        return fail(tooLarge);
    }
    if (buffer_.empty()) {
        return false;
    }
    if (keeping_) {
        kept_.push_back(std::move(buffer_));
        nextKept_ = kept_.size();
        block_ = kept_.back();
    } else {
        dropped_ = !seekable_;
        block_ = buffer_;
    }
    return true;
}

bool ListFile::readOffice(const std::function<void(std::u32string_view)>& take) {
    officePending_ = false;
    // The bytes are kept, that the file may be read again so.
    const std::span<const unsigned char> file = bytesOf(officeBytes_);
    OfficeLines lines;
    std::optional<OfficeReading> streamed;
    {
        // The lines are checked beside the reading of the rows that make them.
        PieceStage stage(take, sheetPiecesWaiting);
        std::u32string piece;
        lines.handOn([&](std::u32string_view text) {
            piece.assign(text);
            stage.hand(piece);
        });
        streamed = readOfficeFile(file, lines);
        if (streamed && streamed->problem == OfficeProblem::none) {
            office_ = lines.finish(streamed->document);
        }
        stage.finish();
    }
    // A file that turns out not to be one that can be read has no encoding after all.
    const auto refused = [&](OfficeReading& reading) {
        if (reading.problem == OfficeProblem::none) {
            return false;
        }
        officeRefused_ = std::move(reading);
        encoding_.reset();
        officeBytes_ = std::string();
        return true;
    };
    if (streamed && refused(*streamed)) {
        return true;
    }
    if (streamed && !lines.handedAmiss()) {
        officeLetGo_ = true;
        return true;
    }
    // The rows of a sheet whose cells come out of order, or whose first row was taken for
    // what it is not, all read and made lines again.
    OfficeReading reading = readOfficeFile(file);
    if (refused(reading)) {
        return true;
    }
    office_ = officeList(reading.document);
    officeLetGo_ = false;
    officeBytes_ = std::string();
    readsAgain_ = true;
    return false;
}

bool ListFile::read(const std::function<void(std::u32string_view)>& take) {
    readsAgain_ = false;
    if (officePending_ || officeLetGo_) {
        return readOffice(take);
    }
    if (!encoding_) {
        return true;
    }
    if (office_) {
        // A block of characters at a time, none cut in half: a list of any size is handed on
        // in little room.
        const std::u16string_view units = office_->text;
        std::u32string text;
        std::size_t at = 0;
        do {
            std::size_t end = std::min(units.size(), at + blockSize / sizeof(char32_t));
            end += end < units.size() && (units[end - 1] & 0xFC00) == 0xD800;
            text.clear();
            appendFromUtf16(units.substr(at, end - at), text);
            take(text);
            at = end;
        } while (at < units.size());
        return true;
    }
    if (!reopen() || !rewind(mark_.size)) {
        return false;
    }
    ListDecoder decoder(*encoding_);
    // UTF-16 without a mark may be valid UTF-8 too, and is taken for UTF-16.
    Utf16Guess utf16;
    std::u32string text;
    bool valid = true;
    while (valid && readBlock()) {
        text.clear();
        valid = decoder.add(bytesOf(block_), text);
        if (utf8Unconfirmed_ && mark_.size == 0) {
            utf16.add(bytesOf(block_));
        }
        take(text);
    }
    // Closed before a repaired list takes its place, which Windows refuses an open file.
    in_.close();
    if (!failure_.empty()) {
        return false;
    }
    text.clear();
    valid = valid && decoder.finish(text);
    if (std::exchange(utf8Unconfirmed_, false) && (!valid || utf16.bigEndian().has_value())) {
        // Not UTF-8 after all: the next read is in the encoding that all the bytes show.
        readsAgain_ = reopen() && guessEncoding();
        in_.close();
        return false;
    }
    if (!valid) {
        return fail("changed while it was read");
    }
    take(text);
    oddByte_ = decoder.oddByte();
    return true;
}

}  // namespace ce
