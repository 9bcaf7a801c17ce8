// Reading a list from its file in blocks, so that a list of any size is checked in little
// memory and an endless input ends.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "office/office_file.h"
#include "reading/list_text.h"
#include "reading/office_list.h"

namespace ce {

// The most of a list that is read: an endless input ends there.
inline constexpr std::uint64_t maxListSize = std::uint64_t{4} << 30;

// How a list is to be read.
struct ListReading {
    // The encoding to read it in, whatever its bytes (--from); nothing to find it from them.
    std::optional<Encoding> named;
    // Whether it is read more than once: a pipe's bytes are then kept to be read again.
    bool again = false;
    // Whether an Office file is read by read(), its text handed on as its rows are read,
    // rather than whole by open(): whether it is refused is then known after read.
    bool officeAsRead = false;
    // Whether a list without a mark, or with UTF-8's, whose first block is UTF-8 is taken for
    // UTF-8 at open, which read() then shows as it decodes all its bytes: where they are not
    // UTF-8 after all, read() returns false with readsAgain(), and encoding() is the one that
    // all of them show. A file is then read once where it is UTF-8, not first to find that.
    bool utf8AsRead = false;
};

// A list read from a file, or from a pipe, which is read once: its bytes are kept as far as
// they are needed again, to find the encoding of a list without a mark or to read it again.
class ListFile {
  public:
    // Opens the list at path and finds its encoding, which for UTF-8 takes a read of all
    // its bytes. False, with failure() saying why, when it cannot be read.
    bool open(const std::string& path, const ListReading& reading = {});

    // Nothing when the list is in no known encoding.
    std::optional<Encoding> encoding() const { return encoding_; }

    // How the encoding was found, or why none was.
    const EncodingClue& clue() const { return clue_; }

    // Reads the text, handing it to take in pieces of a block each, as it is decoded; a
    // line may go on from one piece to the next. False, with failure() saying why, when it
    // cannot be read. An Office file read as it is read hands its text to take on a thread
    // of its own, one piece behind the reading, and all of it before read returns.
    bool read(const std::function<void(std::u32string_view)>& take);

    // Whether read may be called for the text from its start, before the first read or
    // after one: a file's, or an Office file's; not a pipe's. An Office file read as it is
    // read is read so again.
    bool canBeReadAgain() const { return seekable_ || office_ || !officeBytes_.empty(); }

    // After a read that returned false with no failure: the text handed on was not the
    // list's (an Office file read as it is read whose rows came out of order, or whose first
    // row was taken for what it is not, or a list taken for UTF-8 that is not), and the next
    // read hands on the list's whole.
    bool readsAgain() const { return readsAgain_; }

    // After read: whether the list ended in half a 16-bit unit, which the text leaves out.
    bool oddByte() const { return oddByte_; }

    // Of an Office file (.xlsx, .ods, .docx, .odt), read whole at open: its rows made lines,
    // which read hands on as the text of a list in contract-encoder's encoding. Of one read
    // as it is read, once read: the places of its lines, whose text is let go as it is
    // handed on, so that it is read once.
    const std::optional<OfficeList>& office() const { return office_; }
    // Of a file that begins as an Office file but cannot be read as one: why.
    const std::optional<OfficeReading>& officeRefused() const { return officeRefused_; }

    const std::string& failure() const { return failure_; }

  private:
    // Reads the next block into block_, from the bytes kept or from the file; false at the
    // end or on a failure.
    bool readBlock();
    bool fail(const std::string& reason);
    bool rewind(std::uint64_t offset);
    // Opens the file again where a read closed it.
    bool reopen();
    // Finds encoding_ from all the bytes after mark_, read from the start.
    bool guessEncoding();
    // Reads the rest of an Office file, whose first block is read, and its rows unless
    // they are to be read as it is read.
    bool openOffice(bool asRead);
    // Reads the rows of the Office file whose bytes are officeBytes_, handing their lines to
    // take as they are made.
    bool readOffice(const std::function<void(std::u32string_view)>& take);

    std::string path_;
    std::ifstream in_;
    bool seekable_ = true;
    std::string buffer_;      // the block read last from the file
    std::string_view block_;  // the block to decode: buffer_, or one kept
    // A pipe's blocks from its start, while keeping_: what is read again comes from here.
    std::vector<std::string> kept_;
    bool keeping_ = false;
    bool dropped_ = false;      // whether a block of the pipe was read and not kept
    std::size_t nextKept_ = 0;  // the next of kept_ to read again
    std::size_t skip_ = 0;      // bytes of it to skip: the mark
    std::uint64_t read_ = 0;    // bytes read since the start of the file
    std::optional<Encoding> encoding_;
    EncodingClue clue_;
    Mark mark_{Encoding::utf8, 0};  // of a text list: what its first bytes say, and their size
    bool utf8Unconfirmed_ = false;  // whether encoding_ is UTF-8 until read() shows it is
    bool oddByte_ = false;
    std::string failure_;
    std::optional<OfficeList> office_;
    std::optional<OfficeReading> officeRefused_;
    std::string officeBytes_;  // of an Office file to be read as it is read
    bool officePending_ = false;
    // Whether its text was handed on as it was read, and let go: it is read again from its
    // bytes.
    bool officeLetGo_ = false;
    bool readsAgain_ = false;
};

}  // namespace ce
