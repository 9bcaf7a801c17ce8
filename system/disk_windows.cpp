#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "system/disk.h"
#include "system/wide_text_windows.h"

namespace ce::disk {

namespace {

// Either the C runtime's errno or a Windows error code explains the last failure.
DWORD lastWindowsError = 0;

// The temporary files that Ctrl-C or closing the console removes. The console's handler
// runs on a thread of its own, so the names are guarded.
std::mutex pendingLock;
std::vector<std::wstring> pendingTemporaries;

void releasePending(const std::string& temporary) {
    const std::lock_guard<std::mutex> lock(pendingLock);
    std::erase(pendingTemporaries, wide(temporary));
}

BOOL WINAPI removeOnConsoleEvent(DWORD) {
    const std::lock_guard<std::mutex> lock(pendingLock);
    for (const std::wstring& pending : pendingTemporaries) {
        DeleteFileW(pending.c_str());
    }
    // Not handled here: the default handler ends the process.
    return FALSE;
}

}  // namespace

bool sameFile(const std::string& path, const std::string& other) {
    const auto identify = [](const std::string& name, BY_HANDLE_FILE_INFORMATION& info) {
        // No access asked for: only the file's identity is read.
        const HANDLE file = CreateFileW(
            wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return false;
        }
        const bool known = GetFileInformationByHandle(file, &info) != 0;
        CloseHandle(file);
        return known;
    };
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return identify(path, first) && identify(other, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

bool inspect(const std::string& path, Target& target) {
    target = Target{};
    target.path = path;
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    target.exists = true;
    target.regular = (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return true;
}

int createTemporary(const std::string& path, const Target&) {
    static const bool installed = SetConsoleCtrlHandler(removeOnConsoleEvent, TRUE) != 0;
    static_cast<void>(installed);
    lastWindowsError = 0;
    const std::lock_guard<std::mutex> lock(pendingLock);
    if (pendingTemporaries.size() >= maxPendingTemporaries) {
        errno = EMFILE;
        return -1;
    }
    const int fd = _wopen(wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
        pendingTemporaries.push_back(wide(path));
    }
    return fd;
}

void useBinaryMode(int fd) {
    _setmode(fd, _O_BINARY);
}

int openInPlace(const std::string& path) {
    lastWindowsError = 0;
    return _wopen(wide(path).c_str(), _O_WRONLY | _O_BINARY);
}

long writeSome(int fd, const Code* data, std::size_t size) {
    lastWindowsError = 0;
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}

bool syncToDisk(int fd) {
    lastWindowsError = 0;
    return _commit(fd) == 0;
}

bool closeFile(int fd) {
    lastWindowsError = 0;
    return _close(fd) == 0;
}

bool replace(const std::string& temporary, const std::string& to) {
    // The C runtime's rename refuses to replace an existing file. A move within one volume
    // keeps the attributes the new file was given.
    if (!MoveFileExW(wide(temporary).c_str(), wide(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        lastWindowsError = GetLastError();
        return false;
    }
    releasePending(temporary);
    return true;
}

void removeTemporary(const std::string& temporary) {
    DeleteFileW(wide(temporary).c_str());
    releasePending(temporary);
}

void syncDirectoryOf(const std::string&) {
    // MOVEFILE_WRITE_THROUGH already waits until the rename is on disk.
}

std::string lastError() {
    if (lastWindowsError == 0) {
        return std::strerror(errno);
    }
    char text[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   lastWindowsError, 0, text, sizeof text, nullptr);
    std::string reason = text;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason.empty() ? "error " + std::to_string(lastWindowsError) : reason;
}

}  // namespace ce::disk
