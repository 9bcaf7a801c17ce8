// The system's own file-system calls behind the disk interface: one source per platform
// (disk_posix.cpp, disk_windows.cpp) defines them.
#pragma once

#include "system/disk.h"

namespace ce::disk {

// Implements the Disk interface on the system's calls, working on plain descriptors. A
// ReplacementFile depends on their order: inspect fills the Target that keepAttributes later
// reads, attributes are set before the first write, and sync comes before close. write may take
// fewer bytes than it is given, so its caller loops, and lastError is asked right after the call
// that failed.
class SystemDisk final : public Disk {
  public:
    bool inspect(const std::string& path, Target& target) override;
    bool sameFile(const std::string& path, const std::string& other) override;
    bool writesInto(int fd, const std::string& path) override;
    bool status(const std::string& path, FileStatus& status) override;
    int create(const std::string& path, const Target& target) override;
    bool keepAttributes(int fd, const Target& target, std::string& failed) override;
    int openInPlace(const std::string& path) override;
    int openToRead(const std::string& path) override;
    long read(int fd, Code* data, std::size_t size) override;
    long write(int fd, const Code* data, std::size_t size) override;
    void startWriteback(int fd, std::uint64_t offset, std::size_t size) override;
    bool sync(int fd) override;
    bool close(int fd) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    void syncDirectoryOf(const std::string& path) override;
    std::string lastError() override;
};

}  // namespace ce::disk
