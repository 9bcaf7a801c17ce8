#include "output/replacement_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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

#ifdef _WIN32

int createExclusive(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

// Writes up to size bytes; returns how many, or -1.
long writeSome(int fd, const Code* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}

bool syncToDisk(int fd) {
    return _commit(fd) == 0;
}

bool closeFile(int fd) {
    return _close(fd) == 0;
}

bool replaceTarget(const std::string& from, const std::string& to) {
    // The C runtime's rename refuses to replace an existing file.
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void syncDirectoryOf(const std::string&) {
    // MOVEFILE_WRITE_THROUGH already waits until the rename is on disk.
}

#else

int createExclusive(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes up to size bytes; returns how many, or -1.
long writeSome(int fd, const Code* data, std::size_t size) {
    ssize_t written;
    do {
        written = ::write(fd, data, size);
    } while (written < 0 && errno == EINTR);
    return written;
}

bool syncToDisk(int fd) {
    return ::fsync(fd) == 0;
}

bool closeFile(int fd) {
    return ::close(fd) == 0;
}

bool replaceTarget(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void syncDirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // The new file is complete and in place already; a file system that cannot sync a
        // directory leaves only the rename's durability to its own schedule.
        ::fsync(fd);
        ::close(fd);
    }
}

#endif

bool writeAll(int fd, const Code* data, std::size_t size) {
    while (size > 0) {
        const long written = writeSome(fd, data, size);
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

ReplacementFile::~ReplacementFile() {
    discard();
}

bool ReplacementFile::open(const std::string& targetPath, std::size_t expectedSize) {
    discard();
    targetPath_ = targetPath;
    for (int attempt = 0; attempt < createAttempts && fd_ < 0; ++attempt) {
        temporaryPath_ = targetPath + "." + randomSuffix();
        fd_ = createExclusive(temporaryPath_);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        return false;
    }
    failed_ = false;
    capacity_ = std::max<std::size_t>(1, std::min(bufferCapacity, expectedSize));
    buffer_ = std::make_unique_for_overwrite<Code[]>(capacity_);
    used_ = 0;
    return true;
}

bool ReplacementFile::writeSlow(const Code* data, std::size_t size) {
    if (failed_ || fd_ < 0 || !flushBuffer()) {
        return false;
    }
    if (size >= capacity_) {
        failed_ = !writeAll(fd_, data, size);
        return !failed_;
    }
    std::memcpy(buffer_.get(), data, size);
    used_ = size;
    return true;
}

bool ReplacementFile::flushBuffer() {
    failed_ = failed_ || !writeAll(fd_, buffer_.get(), used_);
    used_ = 0;
    return !failed_;
}

bool ReplacementFile::commit() {
    if (fd_ < 0) {
        return false;
    }
    const bool written = flushBuffer() && syncToDisk(fd_);
    const bool closed = closeFile(fd_);
    fd_ = -1;
    if (!written || !closed || !replaceTarget(temporaryPath_, targetPath_)) {
        std::remove(temporaryPath_.c_str());
        return false;
    }
    syncDirectoryOf(targetPath_);
    return true;
}

void ReplacementFile::discard() {
    if (fd_ >= 0) {
        closeFile(fd_);
        fd_ = -1;
        std::remove(temporaryPath_.c_str());
    }
}

}  // namespace ce
