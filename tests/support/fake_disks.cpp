/*
 * Puts two layers between a writer and another disk, which each holds by reference and which must
 * outlive it. In the faulty one, meet logs and counts a call first, and its answer decides whether
 * the call goes on, fails or is quietly altered. The recording one passes a call on, looks at the
 * result and then appends the change, so changes stand in the order they took effect. Its create
 * opens the entry that later writes and syncs look up by descriptor, and close drops it.
 */
#include "support/fake_disks.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ce::test {

std::string_view nameOf(DiskCall call) {
    static constexpr std::string_view names[] = {
        "inspect", "sameFile",       "writesInto",     "status",
        "create",  "keepAttributes", "openInPlace",    "openToRead",
        "read",    "write",          "startWriteback", "sync",
        "close",   "rename",         "remove",         "syncDirectory"};
    // The enum value is the index, so the names must stand in the order of DiskCall.
    return names[static_cast<std::size_t>(call)];
}

FaultyDisk::FaultyDisk(std::vector<DiskFault> faults, disk::Disk& next)
    : faults_(std::move(faults)), next_(next) {}

const DiskFault* FaultyDisk::meet(DiskCall call) {
    calls_.push_back(call);
    failedWith_ = 0;
    // The call is already in the list and counts itself: at the second write of create, write,
    // write, nth is 2.
    const auto nth = std::count(calls_.begin(), calls_.end(), call);
    for (const DiskFault& fault : faults_) {
        if (fault.call == call && fault.nth == nth) {
            ++faultsMet_;
            // A short or skipped call counts as met but is no failure, so errno stays alone and
            // lastError asks the next disk.
            if (!fault.shortWrite && !fault.skip) {
                failedWith_ = fault.error;
                errno = fault.error;
            }
            return &fault;
        }
    }
    return nullptr;
}

bool FaultyDisk::keepAttributes(int fd, const disk::Target& target, std::string& failed) {
    if (meet(DiskCall::keepAttributes)) {
        failed = "security.selinux";
        return false;
    }
    return next_.keepAttributes(fd, target, failed);
}

long FaultyDisk::write(int fd, const Code* data, std::size_t size) {
    const DiskFault* fault = meet(DiskCall::write);
    if (fault && fault->shortWrite) {
        return next_.write(fd, data, size / 2);
    }
    return fault ? -1 : next_.write(fd, data, size);
}

bool FaultyDisk::sync(int fd) {
    const DiskFault* fault = meet(DiskCall::sync);
    if (fault) {
        // True for a skipped flush, false for a failed one; neither reaches the next disk.
        return fault->skip;
    }
    return next_.sync(fd);
}

bool FaultyDisk::close(int fd) {
    if (meet(DiskCall::close)) {
        // The descriptor is gone all the same, as after a failed close on Linux.
        next_.close(fd);
        // Set again, since the close just passed on may have changed errno after meet set it.
        errno = failedWith_;
        return false;
    }
    return next_.close(fd);
}

void FaultyDisk::syncDirectoryOf(const std::string& path) {
    if (!meet(DiskCall::syncDirectory)) {
        next_.syncDirectoryOf(path);
    }
}

std::string FaultyDisk::lastError() {
    return failedWith_ ? std::strerror(failedWith_) : next_.lastError();
}

RecordingDisk::OpenFile* RecordingDisk::find(int fd) {
    // Null for a descriptor that create did not hand out; the callers then record nothing.
    const auto open = std::find_if(open_.begin(), open_.end(),
                                   [&](const OpenFile& file) { return file.fd == fd; });
    return open == open_.end() ? nullptr : &*open;
}

int RecordingDisk::create(const std::string& path, const disk::Target& target) {
    const int fd = next_.create(path, target);
    if (fd >= 0) {
        changes_.push_back({.kind = DiskChange::Kind::create, .path = path});
        open_.push_back({fd, path});
    }
    return fd;
}

long RecordingDisk::write(int fd, const Code* data, std::size_t size) {
    const long written = next_.write(fd, data, size);
    if (OpenFile* file = find(fd); file && written > 0) {
        // Records the bytes accepted, not those offered: if the first write takes 4 of 10, 4 are
        // kept here and the next one gets offset 4.
        changes_.push_back({.kind = DiskChange::Kind::write,
                            .path = file->path,
                            .offset = file->written,
                            .bytes = std::string(reinterpret_cast<const char*>(data),
                                                 static_cast<std::size_t>(written))});
        file->written += static_cast<std::uint64_t>(written);
    }
    return written;
}

bool RecordingDisk::sync(int fd) {
    const bool synced = next_.sync(fd);
    if (const OpenFile* file = find(fd); file && synced) {
        changes_.push_back({.kind = DiskChange::Kind::sync, .path = file->path});
    }
    return synced;
}

bool RecordingDisk::close(int fd) {
    // Dropped even if the close fails: the system may give the number to the next file created,
    // and find stops at the first match.
    std::erase_if(open_, [&](const OpenFile& file) { return file.fd == fd; });
    return next_.close(fd);
}

bool RecordingDisk::rename(const std::string& from, const std::string& to) {
    const bool renamed = next_.rename(from, to);
    if (renamed) {
        changes_.push_back({.kind = DiskChange::Kind::rename, .path = from, .to = to});
    }
    return renamed;
}

bool RecordingDisk::remove(const std::string& path) {
    const bool removed = next_.remove(path);
    if (removed) {
        changes_.push_back({.kind = DiskChange::Kind::remove, .path = path});
    }
    return removed;
}

void RecordingDisk::syncDirectoryOf(const std::string& path) {
    next_.syncDirectoryOf(path);
    changes_.push_back({.kind = DiskChange::Kind::syncDirectory, .path = path});
}

}  // namespace ce::test
