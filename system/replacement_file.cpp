#include "system/replacement_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

#include "system/disk.h"

namespace ce {

namespace {

// Large enough that a write call costs little next to the bytes it moves.
constexpr std::size_t bufferCapacity = std::size_t{1} << 20;

// How many random names to try before giving up on creating the temporary file.
constexpr int createAttempts = 16;

std::string randomSuffix() {
    std::random_device device;
    const std::uint64_t value = std::uint64_t{device()} << 32 | device();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

bool writeAll(int fd, const Code* data, std::size_t size) {
    while (size > 0) {
        const long written = disk::retried([&] { return disk::inUse().write(fd, data, size); });
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool isSameFile(const std::string& path, const std::string& other) {
    return disk::inUse().sameFile(path, other);
}

bool standardOutputIs(const std::string& path) {
    return disk::inUse().writesInto(1, path);
}

ReplacementFile::~ReplacementFile() {
    discard();
}

bool ReplacementFile::open(const std::string& targetPath, std::size_t expectedSize) {
    discard();
    failure_.clear();
    disk::Target target;
    if (!disk::inUse().inspect(targetPath, target)) {
        return fail();
    }
    targetPath_ = target.path;
    inPlace_ = target.exists && !target.regular;
    if (inPlace_) {
        fd_ = disk::retried([&] { return disk::inUse().openInPlace(targetPath_); });
    } else {
        for (int attempt = 0; attempt < createAttempts && fd_ < 0; ++attempt) {
            temporaryPath_ = targetPath_ + "." + randomSuffix();
            fd_ = disk::retried([&] { return disk::createTemporary(temporaryPath_, target); });
            if (fd_ < 0 && errno != EEXIST) {
                break;
            }
        }
    }
    if (fd_ < 0) {
        temporaryPath_.clear();
        return fail();
    }
    ownsFd_ = true;
    // The new file takes the old one's attributes before a byte is written to it.
    std::string failed;
    if (!inPlace_ && target.exists && !disk::inUse().keepAttributes(fd_, target, failed)) {
        failure_ = "cannot keep " + failed + ": " + disk::inUse().lastError();
        failed_ = true;
        discard();
        return false;
    }
    allocateBuffer(expectedSize);
    return true;
}

void ReplacementFile::openDescriptor(int fd) {
    discard();
    failure_.clear();
    disk::useBinaryMode(fd);
    fd_ = fd;
    inPlace_ = true;
    ownsFd_ = false;
    allocateBuffer(SIZE_MAX);
}

void ReplacementFile::allocateBuffer(std::size_t expectedSize) {
    failed_ = false;
    capacity_ = std::max<std::size_t>(1, std::min(bufferCapacity, expectedSize));
    buffer_ = std::make_unique_for_overwrite<Code[]>(capacity_);
    used_ = 0;
    written_ = 0;
}

bool ReplacementFile::fail() {
    failure_ = disk::inUse().lastError();
    failed_ = true;
    return false;
}

bool ReplacementFile::writeSlow(const Code* data, std::size_t size) {
    if (failed_ || fd_ < 0 || !flushBuffer()) {
        return false;
    }
    if (size >= capacity_) {
        return writeOut(data, size);
    }
    std::memcpy(buffer_.get(), data, size);
    used_ = size;
    return true;
}

bool ReplacementFile::writeOut(const Code* data, std::size_t size) {
    if (size == 0) {
        return true;
    }
    if (!writeAll(fd_, data, size)) {
        return fail();
    }
    // The disk starts on these bytes while the next ones are being prepared. Written in
    // place (a pipe, a device, a descriptor handed in), the offsets are not the file's own,
    // and a pipe has no disk.
    if (!inPlace_) {
        disk::inUse().startWriteback(fd_, written_, size);
        written_ += size;
    }
    return true;
}

bool ReplacementFile::flushBuffer() {
    if (!failed_) {
        writeOut(buffer_.get(), used_);
    }
    used_ = 0;
    return !failed_;
}

bool ReplacementFile::commit() {
    if (fd_ < 0) {
        return false;
    }
    // A FIFO or a terminal cannot be synced, and a descriptor handed in stays open.
    bool written = flushBuffer() && (inPlace_ || disk::inUse().sync(fd_) || fail());
    // A failed close is reported only when nothing failed before it.
    if (ownsFd_ && !disk::inUse().close(fd_) && written) {
        written = fail();
    }
    fd_ = -1;
    if (inPlace_) {
        return written;
    }
    if (!written || !disk::replace(temporaryPath_, targetPath_)) {
        if (written) {
            fail();
        }
        disk::removeTemporary(temporaryPath_);
        temporaryPath_.clear();
        return false;
    }
    temporaryPath_.clear();
    disk::inUse().syncDirectoryOf(targetPath_);
    return true;
}

void ReplacementFile::discard() {
    if (fd_ >= 0) {
        if (ownsFd_) {
            disk::inUse().close(fd_);
        }
        fd_ = -1;
    }
    if (!temporaryPath_.empty()) {
        disk::removeTemporary(temporaryPath_);
        temporaryPath_.clear();
    }
}

}  // namespace ce
