#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "system/disk.h"
#include "system/disk_attributes_posix.h"
#include "system/ending_signals_posix.h"
#include "system/finish_once_replaced.h"
#include "system/system_disk.h"

namespace ce::disk {

namespace {

// The temporary files that a signal removes, kept where the handler may read them safely: a
// slot is taken while the ending signals are held back, so the handler sees a whole name.
struct PendingTemporary {
    char path[PATH_MAX + 1];
    volatile sig_atomic_t taken;
};
PendingTemporary pendingTemporaries[maxPendingTemporaries];

extern "C" void removeAndEnd(int signalNumber) {
    bool writing = false;
    for (PendingTemporary& pending : pendingTemporaries) {
        if (pending.taken) {
            unlink(pending.path);
            pending.taken = 0;
            writing = true;
        }
    }
    // Past the rename, a run that says what it left goes on to say it.
    if (!writing && finishing::runGoesOn()) {
        return;
    }
    endBySignal(signalNumber);
}

// Takes a free slot for path; false when all are taken.
bool holdPending(const std::string& path) {
    for (PendingTemporary& pending : pendingTemporaries) {
        if (!pending.taken) {
            std::memcpy(pending.path, path.c_str(), path.size() + 1);
            pending.taken = 1;
            return true;
        }
    }
    return false;
}

void releasePending(const std::string& path) {
    for (PendingTemporary& pending : pendingTemporaries) {
        if (pending.taken && path == pending.path) {
            pending.taken = 0;
        }
    }
}

void installHandlers() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        catchEndingSignals(removeAndEnd);
    }
}

// Holds the ending signals back while the pending name and the file system change together.
class SignalsHeld {
  public:
    SignalsHeld() {
        const sigset_t held = endingSignalSet();
        sigprocmask(SIG_BLOCK, &held, &saved_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t saved_;
};

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

bool SystemDisk::sameFile(const std::string& path, const std::string& other) {
    struct stat first {};
    struct stat second {};
    return stat(path.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool SystemDisk::writesInto(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool SystemDisk::inspect(const std::string& path, Target& target) {
    target = Target{};
    target.path = path;
    struct stat info {};
    if (stat(target.path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return false;
        }
        // Nothing there, or a dangling link: the new file goes where the links end.
        for (int hops = 0; hops < 40; ++hops) {
            char link[PATH_MAX + 1];
            const ssize_t length = readlink(target.path.c_str(), link, PATH_MAX);
            if (length < 0) {
                return errno == EINVAL || errno == ENOENT;
            }
            const std::string next(link, static_cast<std::size_t>(length));
            target.path = next.starts_with('/') ? next : directoryOf(target.path) + next;
        }
        errno = ELOOP;
        return false;
    }
    target.exists = true;
    target.regular = S_ISREG(info.st_mode);
    // The set-id and sticky bits stay behind: a new contracts.bin is data, whoever writes it.
    target.mode = info.st_mode & 0777;
    target.owner = info.st_uid;
    target.group = info.st_gid;
    if (!target.regular) {
        return true;
    }
    char resolved[PATH_MAX + 1];
    if (!realpath(path.c_str(), resolved)) {
        return false;
    }
    target.path = resolved;
    return true;
}

bool SystemDisk::status(const std::string& path, FileStatus& status) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return false;
    }
    status.directory = S_ISDIR(info.st_mode);
    status.regular = S_ISREG(info.st_mode);
    status.size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

int SystemDisk::create(const std::string& path, const Target& target) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  target.exists ? 0600 : 0666);
}

bool SystemDisk::keepAttributes(int fd, const Target& target, std::string& failed) {
    if (!copyAttributes(target.path, fd, failed)) {
        return false;
    }
    // Owner and group where the process may set them, then the mode, which a change of
    // owner could alter. Neither failing stops the replacement.
    if (fchown(fd, static_cast<uid_t>(target.owner), static_cast<gid_t>(target.group)) != 0) {
        static_cast<void>(fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(target.group)));
    }
    static_cast<void>(fchmod(fd, static_cast<mode_t>(target.mode)));
    return true;
}

int SystemDisk::openInPlace(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

int SystemDisk::openToRead(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

long SystemDisk::read(int fd, Code* data, std::size_t size) {
    return ::read(fd, data, size);
}

long SystemDisk::write(int fd, const Code* data, std::size_t size) {
    return ::write(fd, data, size);
}

void SystemDisk::startWriteback(int fd, std::uint64_t offset, std::size_t size) {
#ifdef __linux__
    // Only a hint: a pipe or a file system without it refuses, and fsync still follows.
    static_cast<void>(::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(size),
                                        SYNC_FILE_RANGE_WRITE));
#else
    static_cast<void>(fd);
    static_cast<void>(offset);
    static_cast<void>(size);
#endif
}

bool SystemDisk::sync(int fd) {
    return ::fsync(fd) == 0;
}

bool SystemDisk::close(int fd) {
    return ::close(fd) == 0;
}

bool SystemDisk::rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool SystemDisk::remove(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

void SystemDisk::syncDirectoryOf(const std::string& path) {
    const std::string directory = directoryOf(path);
    const int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string SystemDisk::lastError() {
    return std::strerror(errno);
}

int createTemporary(const std::string& path, const Target& target) {
    if (path.size() > PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    installHandlers();
    const SignalsHeld held;
    if (!holdPending(path)) {
        errno = EMFILE;
        return -1;
    }
    const int fd = inUse().create(path, target);
    if (fd < 0) {
        const int saved = errno;
        releasePending(path);
        errno = saved;
    }
    return fd;
}

bool replace(const std::string& temporary, const std::string& to) {
    const SignalsHeld held;
    if (!inUse().rename(temporary, to)) {
        return false;
    }
    releasePending(temporary);
    finishing::noteReplaced();
    return true;
}

void removeTemporary(const std::string& temporary) {
    const SignalsHeld held;
    const int saved = errno;
    inUse().remove(temporary);
    releasePending(temporary);
    errno = saved;
}

void useBinaryMode(int) {}

}  // namespace ce::disk
