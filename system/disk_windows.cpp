#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "system/disk.h"
#include "system/finish_once_replaced.h"
#include "system/system_disk.h"
#include "system/wide_text_windows.h"

namespace ce::disk {

namespace {

// Either the C runtime's errno or a Windows error code explains the last failure.
DWORD lastWindowsError = 0;

// The attributes an old file passes on to the one that replaces it. Read-only is not among
// them: a read-only file is not replaced at all.
constexpr DWORD keptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The temporary files that Ctrl-C or closing the console removes. The console's handler
// runs on a thread of its own, so the names are guarded.
std::mutex pendingLock;
std::vector<std::wstring> pendingTemporaries;

void releasePending(const std::string& temporary) {
    const std::lock_guard<std::mutex> lock(pendingLock);
    std::erase(pendingTemporaries, wide(temporary));
}

// Ctrl-C, Ctrl-Break and closing the console window. The file is open for writing on the
// main thread; it was opened to allow deletion, so it goes when the process ends.
BOOL WINAPI removeOnConsoleEvent(DWORD event) {
    const std::lock_guard<std::mutex> lock(pendingLock);
    for (const std::wstring& pending : pendingTemporaries) {
        DeleteFileW(pending.c_str());
    }
    // Past the rename, a run that says what it left goes on to say it; otherwise the default
    // handler ends the process, as it always does when the window is closed.
    const bool interrupted = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    return interrupted && pendingTemporaries.empty() && finishing::runGoesOn() ? TRUE : FALSE;
}

// The identity of the file at name, its volume and file index, into info.
bool identify(const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
    // No access asked for: only the file's identity is read.
    const HANDLE file =
        CreateFileW(wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    return known;
}

bool sameIdentity(const BY_HANDLE_FILE_INFORMATION& first,
                  const BY_HANDLE_FILE_INFORMATION& second) {
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace

bool SystemDisk::sameFile(const std::string& path, const std::string& other) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return identify(path, first) && identify(other, second) && sameIdentity(first, second);
}

bool SystemDisk::writesInto(int fd, const std::string& path) {
    // A console or a pipe is no disk file, and has no file index.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    BY_HANDLE_FILE_INFORMATION open{};
    BY_HANDLE_FILE_INFORMATION named{};
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(handle, &open) != 0 && identify(path, named) &&
           sameIdentity(open, named);
}

bool SystemDisk::inspect(const std::string& path, Target& target) {
    target = Target{};
    target.path = path;
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    target.exists = true;
    target.regular = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (target.regular && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        // The user's protection holds: Windows itself refuses a rename over such a file.
        lastWindowsError = ERROR_FILE_READ_ONLY;
        return false;
    }
    // On Windows the old file's attributes stand for its permission bits.
    target.mode = attributes & keptAttributes;
    return true;
}

bool SystemDisk::status(const std::string& path, FileStatus& status) {
    lastWindowsError = 0;
    struct _stat64 info {};
    if (_wstat64(wide(path).c_str(), &info) != 0) {
        return false;
    }
    status.directory = (info.st_mode & _S_IFMT) == _S_IFDIR;
    status.regular = (info.st_mode & _S_IFMT) == _S_IFREG;
    status.size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

int SystemDisk::create(const std::string& path, const Target& target) {
    // Shared for deletion, so that the console's handler can remove it while it is open.
    const HANDLE file =
        CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, target.mode ? target.mode : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        lastWindowsError = GetLastError();
        // The caller tries another name when this one is taken.
        errno = lastWindowsError == ERROR_FILE_EXISTS ? EEXIST : 0;
        return -1;
    }
    lastWindowsError = 0;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        DeleteFileW(wide(path).c_str());
    }
    return fd;
}

// The attributes went with the file as it was created; a move within one volume keeps them.
bool SystemDisk::keepAttributes(int, const Target&, std::string&) {
    return true;
}

int SystemDisk::openInPlace(const std::string& path) {
    lastWindowsError = 0;
    return _wopen(wide(path).c_str(), _O_WRONLY | _O_BINARY);
}

int SystemDisk::openToRead(const std::string& path) {
    lastWindowsError = 0;
    return _wopen(wide(path).c_str(), _O_RDONLY | _O_BINARY);
}

long SystemDisk::read(int fd, Code* data, std::size_t size) {
    lastWindowsError = 0;
    return _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}

long SystemDisk::write(int fd, const Code* data, std::size_t size) {
    lastWindowsError = 0;
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}

// Windows writes back on its own schedule; the flush at the end does the rest.
void SystemDisk::startWriteback(int, std::uint64_t, std::size_t) {}

bool SystemDisk::sync(int fd) {
    lastWindowsError = 0;
    return _commit(fd) == 0;
}

bool SystemDisk::close(int fd) {
    lastWindowsError = 0;
    return _close(fd) == 0;
}

bool SystemDisk::rename(const std::string& from, const std::string& to) {
    // The C runtime's rename refuses to replace an existing file. A move within one volume
    // keeps the attributes the new file was given.
    if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        lastWindowsError = GetLastError();
        return false;
    }
    return true;
}

bool SystemDisk::remove(const std::string& path) {
    if (!DeleteFileW(wide(path).c_str())) {
        lastWindowsError = GetLastError();
        return false;
    }
    return true;
}

void SystemDisk::syncDirectoryOf(const std::string&) {
    // MOVEFILE_WRITE_THROUGH already waits until the rename is on disk.
}

std::string SystemDisk::lastError() {
    if (lastWindowsError == 0) {
        return std::strerror(errno);
    }
    if (lastWindowsError == ERROR_FILE_READ_ONLY) {
        return "the file is read-only";
    }
    // In UTF-16, so that a console shows it in any language Windows speaks.
    wchar_t text[512] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   lastWindowsError, 0, text, sizeof text / sizeof text[0], nullptr);
    std::wstring reason = text;
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' ||
                               reason.back() == L' ' || reason.back() == L'.')) {
        reason.pop_back();
    }
    return reason.empty() ? "error " + std::to_string(lastWindowsError) : utf8(reason);
}

int createTemporary(const std::string& path, const Target& target) {
    static const bool installed = SetConsoleCtrlHandler(removeOnConsoleEvent, TRUE) != 0;
    static_cast<void>(installed);
    const std::lock_guard<std::mutex> lock(pendingLock);
    if (pendingTemporaries.size() >= maxPendingTemporaries) {
        lastWindowsError = 0;
        errno = EMFILE;
        return -1;
    }
    const int fd = inUse().create(path, target);
    if (fd >= 0) {
        pendingTemporaries.push_back(wide(path));
    }
    return fd;
}

bool replace(const std::string& temporary, const std::string& to) {
    // Held against the console's handler, so that Ctrl-C finds either the temporary file or
    // the complete new one.
    const std::lock_guard<std::mutex> lock(pendingLock);
    if (!inUse().rename(temporary, to)) {
        return false;
    }
    std::erase(pendingTemporaries, wide(temporary));
    finishing::noteReplaced();
    return true;
}

void removeTemporary(const std::string& temporary) {
    inUse().remove(temporary);
    releasePending(temporary);
}

void useBinaryMode(int fd) {
    _setmode(fd, _O_BINARY);
}

}  // namespace ce::disk
