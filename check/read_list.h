// Reading a list from its file in blocks, so that a list of any size is checked in little
// memory and an endless input ends.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "check/list_text.h"

namespace ce {

// The most of a list that is read: an endless input ends there.
inline constexpr std::uint64_t maxListSize = std::uint64_t{4} << 30;

class ListFile {
  public:
    // Opens the list at path and finds its encoding, which for UTF-8 takes a read of all
    // its bytes. False, with failure() saying why, when it cannot be read.
    bool open(const std::string& path);

    // Nothing when the list is in no known encoding.
    std::optional<Encoding> encoding() const { return encoding_; }

    // Reads the text, handing it to take in pieces of a block each, as it is decoded; a
    // line may go on from one piece to the next. False, with failure() saying why, when it
    // cannot be read.
    bool read(const std::function<void(std::u32string_view)>& take);

    // After read: whether the list ended in half a 16-bit unit, which the text leaves out.
    bool oddByte() const { return oddByte_; }

    const std::string& failure() const { return failure_; }

  private:
    // Reads the next block into block_; false at the end or on a failure.
    bool readBlock();
    bool fail(const std::string& reason);
    bool rewind(std::uint64_t offset);

    std::string path_;
    std::ifstream in_;
    std::string block_;
    std::uint64_t read_ = 0;  // bytes read since the start of the file
    std::optional<Encoding> encoding_;
    std::size_t markSize_ = 0;
    bool oddByte_ = false;
    std::string failure_;
};

}  // namespace ce
