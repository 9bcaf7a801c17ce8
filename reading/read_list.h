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
    // cannot be read.
    bool read(const std::function<void(std::u32string_view)>& take);

    // Whether read may be called again, which reads the text from its start: a file's, or an
    // Office file's; not a pipe's.
    bool readsAgain() const { return seekable_ || office_; }

    // After read: whether the list ended in half a 16-bit unit, which the text leaves out.
    bool oddByte() const { return oddByte_; }

    // Of an Office file (.xlsx, .ods, .docx, .odt), read whole at open: its rows made lines,
    // which read hands on as the text of a list in contract-encoder's encoding.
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
    // Reads the rest of an Office file, whose first block is read, and its rows.
    bool openOffice();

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
    std::size_t markSize_ = 0;
    bool oddByte_ = false;
    std::string failure_;
    std::optional<OfficeList> office_;
    std::optional<OfficeReading> officeRefused_;
};

}  // namespace ce
