#include <windows.h>

#include <iostream>

#include "system/console_text.h"
#include "system/wide_text_windows.h"

namespace ce {

namespace {

// The console behind handle, or nullptr when it is redirected to a file or a pipe.
HANDLE consoleOf(DWORD standardHandle) {
    const HANDLE handle = GetStdHandle(standardHandle);
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

}  // namespace

void readPath(std::istream& in, std::string& path) {
    const HANDLE console = &in == &std::cin ? consoleOf(STD_INPUT_HANDLE) : nullptr;
    if (!console) {
        std::string bytes;
        in >> bytes;
        // Typed or piped bytes are in the console's input code page; without a console,
        // in the ANSI one.
        const UINT codePage = GetConsoleCP() ? GetConsoleCP() : CP_ACP;
        const int length = MultiByteToWideChar(codePage, 0, bytes.data(),
                                               static_cast<int>(bytes.size()), nullptr, 0);
        std::wstring text(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                            length);
        path = utf8(text);
        return;
    }
    // One line from the console, then its first word, as >> reads it.
    std::wstring line;
    wchar_t buffer[512];
    DWORD read = 0;
    while (ReadConsoleW(console, buffer, 512, &read, nullptr) && read > 0) {
        line.append(buffer, read);
        if (line.back() == L'\n') {
            break;
        }
    }
    const std::size_t first = line.find_first_not_of(L" \t\r\n");
    const std::size_t last = line.find_first_of(L" \t\r\n", first);
    path = first == std::wstring::npos ? "" : utf8(line.substr(first, last - first));
}

std::ostream& operator<<(std::ostream& out, ShownPath shownPath) {
    const HANDLE console = &out == &std::cout   ? consoleOf(STD_OUTPUT_HANDLE)
                           : &out == &std::cerr ? consoleOf(STD_ERROR_HANDLE)
                                                : nullptr;
    if (!console) {
        return out << redirectedBytes(shownPath.path);
    }
    out.flush();
    const std::wstring text = wide(shownPath.path);
    DWORD written;
    WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return out;
}

std::string redirectedBytes(std::string_view path) {
    const std::wstring text = wide(path);
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length,
                        nullptr, nullptr);
    return bytes;
}

}  // namespace ce
