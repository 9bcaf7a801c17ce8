#include <windows.h>

#include <iostream>
#include <streambuf>
#include <utility>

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

// What a console stream writes: UTF-8, collected into lines, each shown as its characters in
// one call. One call per character, as the C runtime makes them, is slow on a console.
class ConsoleBuffer : public std::streambuf {
  public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char byte = traits_type::to_char_type(c);
            xsputn(&byte, 1);
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize size) override {
        pending_.append(text, static_cast<std::size_t>(size));
        const std::size_t lineEnd = pending_.rfind('\n');
        if (lineEnd != std::string::npos) {
            show(lineEnd + 1);
        }
        return size;
    }

    int sync() override {
        show(pending_.size());
        return 0;
    }

  private:
    // Shows the first size bytes of what is pending.
    void show(std::size_t size) {
        if (size == 0) {
            return;
        }
        std::wstring text;
        for (const wchar_t c : wide(std::string_view(pending_).substr(0, size))) {
            // As the C runtime writes a line end to a console.
            if (c == L'\n') {
                text += L'\r';
            }
            text += c;
        }
        pending_.erase(0, size);
        DWORD written;
        WriteConsoleW(console_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }

    HANDLE console_;
    std::string pending_;
};

}  // namespace

void showTextOnConsole() {
    const std::pair<std::ostream*, DWORD> streams[] = {{&std::cout, STD_OUTPUT_HANDLE},
                                                       {&std::cerr, STD_ERROR_HANDLE}};
    for (const auto& [stream, standardHandle] : streams) {
        if (const HANDLE console = consoleOf(standardHandle)) {
            stream->flush();
            // Never freed: the streams are flushed once more as the process ends.
            stream->rdbuf(new ConsoleBuffer(console));
            // A message to std::cerr is shown whole at its line end, not in pieces.
            stream->unsetf(std::ios::unitbuf);
        }
    }
}

bool readLine(std::istream& in, std::string& line) {
    line.clear();
    const HANDLE console = &in == &std::cin ? consoleOf(STD_INPUT_HANDLE) : nullptr;
    if (!console) {
        std::string bytes;
        if (!std::getline(in, bytes)) {
            return false;
        }
        if (bytes.ends_with('\r')) {
            bytes.pop_back();
        }
        // Typed or piped bytes are in the console's input code page; without a console,
        // in the ANSI one.
        const UINT codePage = GetConsoleCP() ? GetConsoleCP() : CP_ACP;
        const int length = MultiByteToWideChar(codePage, 0, bytes.data(),
                                               static_cast<int>(bytes.size()), nullptr, 0);
        std::wstring text(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                            length);
        line = utf8(text);
        return true;
    }
    std::wstring text;
    wchar_t buffer[512];
    DWORD read = 0;
    while (ReadConsoleW(console, buffer, 512, &read, nullptr) && read > 0) {
        text.append(buffer, read);
        if (text.back() == L'\n') {
            break;
        }
    }
    if (text.empty()) {
        return false;
    }
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) {
        text.pop_back();
    }
    line = utf8(text);
    return true;
}

std::ostream& operator<<(std::ostream& out, ShownPath shownPath) {
    // A console's buffer takes UTF-8 and shows the characters.
    if (dynamic_cast<ConsoleBuffer*>(out.rdbuf())) {
        return out << shownPath.path;
    }
    return out << redirectedBytes(shownPath.path);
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
