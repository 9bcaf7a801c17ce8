/*
 * Splits the process's own command line into UTF-8 strings, with argv as the fallback.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "system/arguments.h"
#include "system/wide_text_windows.h"

namespace ce {

Arguments::Arguments(int argc, char* argv[]) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments) {
        for (int i = 0; i < count; ++i) {
            values_.push_back(utf8(arguments[i]));
        }
        LocalFree(arguments);
    } else {
        values_.assign(argv, argv + argc);
    }
    // Pointers are taken once values_ is complete: growing it could move the strings and leave
    // them dangling.
    for (const std::string& value : values_) {
        pointers_.push_back(value.c_str());
    }
}

}  // namespace ce
