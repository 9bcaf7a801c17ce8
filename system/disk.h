// The calls a replacement file makes to the operating system, one implementation per
// platform (disk_posix.cpp, disk_windows.cpp), so that the replacement logic has none.
#pragma once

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

// Whether path and other, symbolic links followed, are one existing file: on POSIX systems
// the same device and inode, on Windows the same volume and file index.
bool sameFile(const std::string& path, const std::string& other);

// Whether fd, a descriptor the process was given, writes into the regular file at path, as
// sameFile tells one file: standard output redirected to the file that the run reads.
bool writesInto(int fd, const std::string& path);

// Follows path's symbolic links, dangling ones included, and says what is there.
bool inspect(const std::string& path, Target& target);

// How many temporary files may wait for replace() or removeTemporary() at once.
inline constexpr std::size_t maxPendingTemporaries = 8;

// Creates the new file at path exclusively, with target's old extended attributes (its ACL
// and security label among them; one that cannot be set fails the call), permission bits,
// and owner and group where it may. Until replace() or removeTemporary(), a catchable ending signal
// removes it. Fails (EMFILE) while maxPendingTemporaries others wait.
int createTemporary(const std::string& path, const Target& target);

// Opens an existing file that is no regular file for writing where it is.
int openInPlace(const std::string& path);

// Makes writes to fd, a descriptor the process was given, pass bytes as they are: on
// Windows standard output translates line feeds otherwise.
void useBinaryMode(int fd);

// Writes up to size bytes; returns how many, or -1.
long writeSome(int fd, const Code* data, std::size_t size);

// Starts writing the size bytes at offset in fd to the disk without waiting for them, so
// that the final flush finds less to do; does nothing where the system has no such call.
void startWriteback(int fd, std::uint64_t offset, std::size_t size);

// Flushes fd's data to the disk.
bool syncToDisk(int fd);

bool closeFile(int fd);

// Renames the temporary file over to, replacing it.
bool replace(const std::string& temporary, const std::string& to);

// Removes the temporary file.
void removeTemporary(const std::string& temporary);

// Makes a rename in the directory of path durable, where the platform needs that.
void syncDirectoryOf(const std::string& path);

// The reason the last failed call gave, in words.
std::string lastError();

}  // namespace ce::disk
