// A file that takes the place of its target only once it is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "common/records.h"

namespace ce {

// Writes go to a new temporary file beside the target, named after the target plus a dot
// and a random suffix. commit() flushes it to disk and renames it over the target, so the
// target is always either the old file or the complete new one.
class ReplacementFile {
  public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Discards the temporary file if it was not committed.
    ~ReplacementFile();

    // Creates the temporary file for targetPath exclusively; false if it cannot be created.
    // expectedSize, the bytes the caller means to write, keeps the buffer no larger.
    bool open(const std::string& targetPath, std::size_t expectedSize = SIZE_MAX);

    // Whether a temporary file is open and neither committed nor discarded yet.
    bool isOpen() const { return fd_ >= 0; }

    // Appends size bytes; false if this or an earlier write failed.
    bool write(const Code* data, std::size_t size) {
        // Most writes are one short line: a copy into the buffer, no call.
        if (size <= capacity_ - used_ && fd_ >= 0 && !failed_) {
            std::memcpy(buffer_.get() + used_, data, size);
            used_ += size;
            return true;
        }
        return writeSlow(data, size);
    }

    // Writes out what is buffered, flushes the file to disk, closes it and renames it over
    // the target. False if any step failed; the temporary file is then removed.
    bool commit();

    // Closes and removes the temporary file, if one is open; the target is left as it was.
    void discard();

  private:
    bool writeSlow(const Code* data, std::size_t size);
    bool flushBuffer();

    int fd_ = -1;
    bool failed_ = false;
    std::string targetPath_;
    std::string temporaryPath_;
    std::unique_ptr<Code[]> buffer_;  // the first used_ of capacity_ bytes wait to be written
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

}  // namespace ce
