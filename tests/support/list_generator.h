// A realistic contracts list of any size, for benchmarks: Hebrew names of two to four
// words, now and then with a quotation mark, a full stop or a parenthesised number, each
// followed by data lines such as 4821-0051234 ש"ח; UCS-2 big-endian with the mark FE FF
// and CRLF line ends. The same arguments always give the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "support/ucs2.h"

namespace ce::bench {

namespace detail {

inline constexpr std::array<std::u16string_view, 24> words = {
    u"כהן",   u"לוי",   u"מזרחי", u"פרץ",  u"ביטון", u"אברהם", u"דהן",  u"אגודת",
    u"משה",   u"שרה",   u"יוסף",  u"רחל",  u"דוד",   u"מרים",  u"חיים", u"אסתר",
    u"בע\"מ", u"ושות'", u"הגפן",  u"השקד", u"צפון",  u"גליל",  u"נגב",  u"מרכז"};

class Writer {
  public:
    void put(char16_t c) { test::appendUnit(bytes_, c); }
    void put(std::u16string_view text) {
        for (char16_t c : text) {
            put(c);
        }
    }
    void digits(std::uint64_t value, int count) {
        std::u16string text(count, u'0');
        for (int i = count - 1; i >= 0; --i, value /= 10) {
            text[i] = static_cast<char16_t>(u'0' + value % 10);
        }
        put(text);
    }
    std::string take() { return std::move(bytes_); }

  private:
    std::string bytes_ = test::byteOrderMark;
};

}  // namespace detail

// contracts names with dataLines data lines each. unmapped characters outside the table
// (Latin capitals) are spread evenly over the names.
inline std::string generateList(long contracts, long dataLines, long unmapped = 0) {
    std::mt19937_64 random(20261218);
    detail::Writer out;
    for (long c = 0; c < contracts; ++c) {
        const int wordCount = 2 + static_cast<int>(random() % 3);
        for (int w = 0; w < wordCount; ++w) {
            if (w > 0) {
                out.put(u' ');
            }
            out.put(detail::words[random() % detail::words.size()]);
        }
        if (random() % 10 == 0) {
            out.put(u" (");
            out.digits(random() % 9 + 1, 1);
            out.put(u')');
        } else if (random() % 10 == 0) {
            out.put(u" י.");
        }
        for (long k = unmapped / (contracts - c); k > 0; --k, --unmapped) {
            out.put(static_cast<char16_t>(u'A' + random() % 26));
        }
        out.put(u"\r\n");
        for (long d = 0; d < dataLines; ++d) {
            out.digits(random() % 10000, 4);
            out.put(u'-');
            out.digits(random() % 10000000, 7);
            out.put(u" ש\"ח\r\n");
        }
    }
    return out.take();
}

}  // namespace ce::bench
