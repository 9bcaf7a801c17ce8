// Turns readable UTF-8 text into the tool's input format: the mark FE FF, then every
// character as a 16-bit unit, high byte first, with CRLF line ends.
//
//   ucs2-from-utf8 IN OUT
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "support/ucs2.h"

// Reads the whole input, decodes it one sequence at a time into a string, and opens the output
// only once all of it is converted, so rejected input leaves an existing output file as it was.
// Wrong usage returns 2, other failures 1.
int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: ucs2-from-utf8 IN OUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    if (!in.eof() && !in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string out = ce::test::byteOrderMark;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Four-byte sequences and stray continuation bytes get length 0 and are refused, as one
        // 16-bit unit cannot hold the former.
        const int length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : 0;
        if (length == 0 || i + length > text.size()) {
            std::cerr << argv[1] << ": not UTF-8 text of 16-bit characters at byte " << i << "\n";
            return 1;
        }
        char32_t c = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
        for (int k = 1; k < length; ++k) {
            // D7 90 gives 0x17, then 0x17 << 6 | 0x10 = 0x5D0.
            c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += length;
        // Input carriage returns are dropped below, so LF and CRLF both come out as one CRLF.
        if (c == U'\n') {
            ce::test::appendUnit(out, u'\r');
        }
        if (c != U'\r') {
            ce::test::appendUnit(out, static_cast<char16_t>(c));
        }
    }
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    if (!file.write(out.data(), static_cast<std::streamsize>(out.size())).flush()) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
