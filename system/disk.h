// The file-system calls of the tools, behind one small interface with the system's own
// functions behind it (disk_posix.cpp, disk_windows.cpp), so that the logic that replaces
// and reads files has no platform in it and tests can put a fake disk in the system's place.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/records.h"

namespace ce::disk {

// What is at the path a caller wants to replace.
struct Target {
    std::string path;         // where the new file goes: the final target of any symbolic links
    bool exists = false;      // something is at path already
    bool regular = false;     // ... and it is a regular file, to be replaced by rename
    std::uint32_t mode = 0;   // the old file's permission bits, never its set-id bits
    std::int64_t owner = -1;  // the old file's owner and group, -1 where unknown
    std::int64_t group = -1;
};

// What is at a path to be read, symbolic links followed.
struct FileStatus {
    bool directory = false;
    bool regular = false;
    std::uint64_t size = 0;  // of a regular file
};

// Each call is one call of the system, or a few that belong together. A call that fails
// returns -1 or false and leaves the reason for lastError(); a descriptor is a C runtime
// file descriptor. The POSIX calls may fail with EINTR where a signal interrupts them
// before they do anything: callers make them again (retried below).
class Disk {
  public:
    virtual ~Disk() = default;

    // Follows path's symbolic links, dangling ones included, and says what is there.
    virtual bool inspect(const std::string& path, Target& target) = 0;
    // Whether path and other, symbolic links followed, are one existing file: on POSIX
    // systems the same device and inode, on Windows the same volume and file index.
    virtual bool sameFile(const std::string& path, const std::string& other) = 0;
    // Whether fd, a descriptor the process was given, writes into the regular file at path,
    // as sameFile tells one file: standard output redirected to the file that the run reads.
    virtual bool writesInto(int fd, const std::string& path) = 0;
    virtual bool status(const std::string& path, FileStatus& status) = 0;

    // Creates the file at path exclusively (EEXIST when something is there), for writing:
    // only the process may use it while target exists, on Windows with target's attributes.
    virtual int create(const std::string& path, const Target& target) = 0;
    // Gives fd, a file created for target, target's extended attributes (its ACL and
    // security label among them), then its permission bits, and its owner and group where
    // the process may set them. An attribute that cannot be set fails the call, named in
    // failed, so the new file never ends up more open than the old one.
    virtual bool keepAttributes(int fd, const Target& target, std::string& failed) = 0;
    // Opens an existing file that is no regular file for writing where it is.
    virtual int openInPlace(const std::string& path) = 0;
    virtual int openToRead(const std::string& path) = 0;

    // Read and write up to size bytes; return how many, or -1.
    virtual long read(int fd, Code* data, std::size_t size) = 0;
    virtual long write(int fd, const Code* data, std::size_t size) = 0;
    // Starts writing the size bytes at offset in fd to the disk without waiting for them,
    // so that the final flush finds less to do; only a hint, with nothing to report.
    virtual void startWriteback(int fd, std::uint64_t offset, std::size_t size) = 0;
    // Flushes fd's data to the disk.
    virtual bool sync(int fd) = 0;
    virtual bool close(int fd) = 0;

    // Renames from over to, replacing it.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    virtual bool remove(const std::string& path) = 0;
    // Makes a rename in the directory of path durable, where the platform needs that; a
    // file system that cannot sync a directory leaves it to its own schedule.
    virtual void syncDirectoryOf(const std::string& path) = 0;

    // The reason the last failed call gave, in words.
    virtual std::string lastError() = 0;
};

// The system's own file-system calls.
Disk& systemDisk();

// The disk the tools use: the system's, unless a test has put another in its place.
Disk& inUse();

// Puts disk in the place of the one in use while this lives: how a test puts a fake there.
class DiskSwap {
  public:
    explicit DiskSwap(Disk& disk);
    ~DiskSwap();
    DiskSwap(const DiskSwap&) = delete;
    DiskSwap& operator=(const DiskSwap&) = delete;

  private:
    Disk* previous_;
};

// Makes call, one of the calls above, again as long as a signal interrupts it.
template <typename Call>
auto retried(const Call& call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) {
            return result;
        }
    }
}

// How many temporary files may wait for replace() or removeTemporary() at once.
inline constexpr std::size_t maxPendingTemporaries = 8;

// Creates the new file at path for target, as Disk::create does, and keeps its name where
// a catchable ending signal (Ctrl-C on Windows) finds it and removes the file, until
// replace() or removeTemporary(). Fails (EMFILE) while maxPendingTemporaries others wait.
int createTemporary(const std::string& path, const Target& target);

// Renames the temporary file over to, and forgets its name once that is done.
bool replace(const std::string& temporary, const std::string& to);

// Removes the temporary file and forgets its name.
void removeTemporary(const std::string& temporary);

// Makes writes to fd, a descriptor the process was given, pass bytes as they are: on
// Windows standard output translates line feeds otherwise.
void useBinaryMode(int fd);

}  // namespace ce::disk
