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
// target is always either the old file or the complete new one. The new file keeps the old
// one's permission bits, and its owner and group where the process may set them.
//
// A symbolic link stays a link: its final target is replaced, with the temporary file in
// that target's directory. A target that exists and is no regular file (a FIFO, a device,
// a terminal) is written in place, never renamed over.
//
// A catchable ending signal (SIGINT, SIGTERM, ...; Ctrl-C or closing the console on Windows)
// removes the temporary file of every replacement file that is open, up to
// disk::maxPendingTemporaries at once; one more fails to open ("Too many open files"). One
// that comes after commit() has renamed the file ends the process too, unless a
// FinishOnceReplaced lets the run go on.
class ReplacementFile {
  public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Discards the temporary file if it was not committed.
    ~ReplacementFile();

    // Prepares to replace targetPath; false if that cannot be done. expectedSize, the bytes
    // the caller means to write, keeps the buffer no larger.
    bool open(const std::string& targetPath, std::size_t expectedSize = SIZE_MAX);

    // Writes into the descriptor fd as it is, for standard output; commit() then only
    // flushes.
    void openDescriptor(int fd);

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

    // Why the last open, write or commit failed, in words for a message.
    const std::string& failure() const { return failure_; }

  private:
    bool writeSlow(const Code* data, std::size_t size);
    bool writeOut(const Code* data, std::size_t size);
    bool flushBuffer();
    bool fail();
    void allocateBuffer(std::size_t expectedSize);

    int fd_ = -1;
    bool inPlace_ = false;  // writing straight into the target, which is no regular file
    bool ownsFd_ = true;    // false for a descriptor handed in, which stays open
    bool failed_ = false;
    std::string failure_;
    std::string targetPath_;          // the file that is replaced, symbolic links followed
    std::string temporaryPath_;       // empty unless a temporary file exists
    std::unique_ptr<Code[]> buffer_;  // the first used_ of capacity_ bytes wait to be written
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;  // bytes written to the temporary file so far
};

// Whether path and other, symbolic links followed, name one existing file (hard links
// included): a file the caller reads is never to be replaced by what it writes.
bool isSameFile(const std::string& path, const std::string& other);

// Whether standard output is redirected into the file at path (by > or >>), told the same
// way: what a run writes there must not go into the file it reads.
bool standardOutputIs(const std::string& path);

}  // namespace ce
