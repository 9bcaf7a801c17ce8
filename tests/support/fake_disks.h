// Fakes of the disk interface, which a test puts in the system's place with disk::DiskSwap.
// Each passes every call on to another disk (the system's by default), and does something
// of its own on the way: fails a chosen call, writes only part of the bytes, or records
// what the call changed on the disk.
#pragma once

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "system/disk.h"

namespace ce::test {

// The calls of disk::Disk, one kind each.
enum class DiskCall {
    inspect,
    sameFile,
    writesInto,
    status,
    create,
    keepAttributes,
    openInPlace,
    openToRead,
    read,
    write,
    startWriteback,
    sync,
    close,
    rename,
    remove,
    syncDirectory,
};

// "write", "keepAttributes": the name of the call in disk::Disk.
std::string_view nameOf(DiskCall call);

// The nth call of a kind (counting from 1) fails with error. Instead, for a write,
// shortWrite makes it pass on only half its bytes and say so, as a write may; for a flush
// (sync, syncDirectory), skip makes it do nothing and say it succeeded, as a writer that
// leaves it out would.
struct DiskFault {
    DiskCall call;
    int nth = 1;
    int error = EIO;
    bool shortWrite = false;
    bool skip = false;
};

// Passes every call on, but fails the ones its faults name. A failed call does nothing, and
// lastError() gives the reason the system gives for the same error; an attribute that cannot
// be kept is security.selinux, the one a file system most often refuses.
class FaultyDisk : public disk::Disk {
  public:
    explicit FaultyDisk(std::vector<DiskFault> faults = {}, disk::Disk& next = disk::systemDisk());

    // Every call made so far, in order.
    const std::vector<DiskCall>& calls() const { return calls_; }
    // How many of the faults were met.
    int faultsMet() const { return faultsMet_; }

    bool inspect(const std::string& path, disk::Target& target) override {
        return !meet(DiskCall::inspect) && next_.inspect(path, target);
    }
    bool sameFile(const std::string& path, const std::string& other) override {
        return !meet(DiskCall::sameFile) && next_.sameFile(path, other);
    }
    bool writesInto(int fd, const std::string& path) override {
        return !meet(DiskCall::writesInto) && next_.writesInto(fd, path);
    }
    bool status(const std::string& path, disk::FileStatus& status) override {
        return !meet(DiskCall::status) && next_.status(path, status);
    }
    int create(const std::string& path, const disk::Target& target) override {
        return meet(DiskCall::create) ? -1 : next_.create(path, target);
    }
    bool keepAttributes(int fd, const disk::Target& target, std::string& failed) override;
    int openInPlace(const std::string& path) override {
        return meet(DiskCall::openInPlace) ? -1 : next_.openInPlace(path);
    }
    int openToRead(const std::string& path) override {
        return meet(DiskCall::openToRead) ? -1 : next_.openToRead(path);
    }
    long read(int fd, Code* data, std::size_t size) override {
        return meet(DiskCall::read) ? -1 : next_.read(fd, data, size);
    }
    long write(int fd, const Code* data, std::size_t size) override;
    void startWriteback(int fd, std::uint64_t offset, std::size_t size) override {
        if (!meet(DiskCall::startWriteback)) {
            next_.startWriteback(fd, offset, size);
        }
    }
    bool sync(int fd) override;
    bool close(int fd) override;
    bool rename(const std::string& from, const std::string& to) override {
        return !meet(DiskCall::rename) && next_.rename(from, to);
    }
    bool remove(const std::string& path) override {
        return !meet(DiskCall::remove) && next_.remove(path);
    }
    void syncDirectoryOf(const std::string& path) override;
    std::string lastError() override;

  private:
    // Counts the call; the fault it meets, if any, with errno set to its error.
    const DiskFault* meet(DiskCall call);

    std::vector<DiskFault> faults_;
    disk::Disk& next_;
    std::vector<DiskCall> calls_;
    int faultsMet_ = 0;
    int failedWith_ = 0;  // the error of the last call, when a fault failed it
};

// What a call changed on the disk, as a crash could keep or lose it. Paths are as the
// writer gave them.
struct DiskChange {
    enum class Kind { create, write, sync, rename, remove, syncDirectory };
    Kind kind = Kind::create;
    // The file (for a rename, the one renamed; for a directory flush, a file in it).
    std::string path = {};
    std::string to = {};       // a rename's new name
    std::uint64_t offset = 0;  // where a write's bytes went in the file
    std::string bytes = {};    // a write's bytes
};

// Passes every call on and records each change a successful one made: the files created,
// each write with its file, offset and bytes, the flushes, renames and removals.
class RecordingDisk : public disk::Disk {
  public:
    explicit RecordingDisk(disk::Disk& next = disk::systemDisk()) : next_(next) {}

    const std::vector<DiskChange>& changes() const { return changes_; }

    bool inspect(const std::string& path, disk::Target& target) override {
        return next_.inspect(path, target);
    }
    bool sameFile(const std::string& path, const std::string& other) override {
        return next_.sameFile(path, other);
    }
    bool writesInto(int fd, const std::string& path) override { return next_.writesInto(fd, path); }
    bool status(const std::string& path, disk::FileStatus& status) override {
        return next_.status(path, status);
    }
    int create(const std::string& path, const disk::Target& target) override;
    bool keepAttributes(int fd, const disk::Target& target, std::string& failed) override {
        return next_.keepAttributes(fd, target, failed);
    }
    int openInPlace(const std::string& path) override { return next_.openInPlace(path); }
    int openToRead(const std::string& path) override { return next_.openToRead(path); }
    long read(int fd, Code* data, std::size_t size) override { return next_.read(fd, data, size); }
    long write(int fd, const Code* data, std::size_t size) override;
    void startWriteback(int fd, std::uint64_t offset, std::size_t size) override {
        next_.startWriteback(fd, offset, size);
    }
    bool sync(int fd) override;
    bool close(int fd) override;
    bool rename(const std::string& from, const std::string& to) override;
    bool remove(const std::string& path) override;
    void syncDirectoryOf(const std::string& path) override;
    std::string lastError() override { return next_.lastError(); }

  private:
    // A file created for writing, by its descriptor.
    struct OpenFile {
        int fd;
        std::string path;
        std::uint64_t written = 0;
    };
    OpenFile* find(int fd);

    disk::Disk& next_;
    std::vector<DiskChange> changes_;
    std::vector<OpenFile> open_;
};

}  // namespace ce::test
