/*
 * Turns a number and a spreadsheet format code into the text a cell shows. formatNumber picks the
 * section that fits the number's sign, has piecesOf cut it into typed pieces, and goes on by what
 * they hold: date pieces lead to formatDate, digit placeholders to formatDigits, and the rest to
 * generalNumber or to the literal text alone. Rounding outside dates works on decimal digits held
 * as text, not on the binary value. The functions share no changing state.
 */
#include "office/number_format.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace ce {

namespace {

// One piece of a format's section.
struct Piece {
    // The order matters: isDatePiece takes the whole range from year to amPm as date pieces, so a
    // new date kind belongs inside that range and other kinds outside it.
    enum Kind {
        literal,
        digit,  // 0 # ?, in text
        point,  // the decimal point
        comma,  // thousands
        percent,
        exponent,  // E+ E- e+ e-, in text
        general,
        year,
        month,  // or minutes: which one is settled once the section is read
        minute,
        day,
        hour,
        second,
        elapsedHours,
        elapsedMinutes,
        elapsedSeconds,
        amPm,  // AM/PM or A/P, in text
        fraction,
    };
    Kind kind;
    std::string text;
    std::size_t count = 1;  // letters: y, yy, yyyy...
};

// Bytes outside A to Z pass unchanged, so UTF-8 text is not disturbed and the result does not
// depend on the locale.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(text[i]) != lowerAscii(prefix[i])) {
            return false;
        }
    }
    return true;
}

// The sections of code, split at the semicolons outside quotes, brackets and escapes.
std::vector<std::string_view> sectionsOf(std::string_view code) {
    // For 0;"a;b" this gives two sections, 0 and "a;b". An unclosed quote or bracket runs to the
    // end of the code, since min turns a failed find into the size.
    std::vector<std::string_view> sections;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '"') {
            i = std::min(code.find('"', i + 1), code.size());
        } else if (code[i] == '[') {
            i = std::min(code.find(']', i + 1), code.size());
        } else if (code[i] == '\\' || code[i] == '_' || code[i] == '*') {
            // Skipping one byte is enough even before a longer UTF-8 character: its remaining
            // bytes are above 0x7F and match none of the marks tested here.
            ++i;
        } else if (code[i] == ';') {
            sections.push_back(code.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    // The last section is added even when empty, so the result has at least one element, which
    // formatNumber relies on when it takes sections[0].
    sections.push_back(code.substr(begin));
    return sections;
}

// The length of the UTF-8 character that begins with lead.
std::size_t characterLength(char lead) {
    // The length can reach past the end of a cut-off text. piecesOf uses it only in substr, which
    // stops at the end, and as a step in a loop that tests against the size.
    const auto byte = static_cast<unsigned char>(lead);
    return byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

// Works in two passes: the first cuts the section from left to right, the second settles which m
// pieces are minutes, which needs the pieces on both sides. Neighbouring literals are joined into
// one piece, so 0" k"g gives a digit and a literal " kg".
std::vector<Piece> piecesOf(std::string_view section) {
    std::vector<Piece> pieces;
    const auto add = [&](Piece::Kind kind, std::string text = "", std::size_t count = 1) {
        if (kind == Piece::literal && !pieces.empty() && pieces.back().kind == Piece::literal) {
            pieces.back().text += text;
        } else {
            pieces.push_back({kind, std::move(text), count});
        }
    };
    for (std::size_t i = 0; i < section.size();) {
        const char c = section[i];
        const char lower = lowerAscii(c);
        const std::string_view rest = section.substr(i);
        if (c == '"') {
            const std::size_t close = std::min(section.find('"', i + 1), section.size());
            add(Piece::literal, std::string(section.substr(i + 1, close - i - 1)));
            i = close + 1;
        } else if (c == '\\' && i + 1 < section.size()) {
            const std::size_t length = characterLength(section[i + 1]);
            add(Piece::literal, std::string(section.substr(i + 1, length)));
            i += 1 + length;
        } else if ((c == '_' || c == '*') && i + 1 < section.size()) {
            // Room the width of a character, and a fill: nothing a text shows.
            i += 1 + characterLength(section[i + 1]);
        } else if (c == '[') {
            // An unclosed bracket takes the rest of the section. In a currency bracket without a
            // dash, find gives npos and substr takes what follows the $; in [$-409] the symbol is
            // empty and adds no text.
            const std::size_t close = std::min(section.find(']', i + 1), section.size());
            // Elapsed time needs an unbroken run of one letter: [hh] is elapsed hours, while
            // [Magenta] starts with m but has other letters and so shows nothing.
            const std::string_view inside = section.substr(i + 1, close - i - 1);
            if (inside.starts_with('$')) {
                // [$₪-40D]: a currency symbol, then the locale.
                add(Piece::literal, std::string(inside.substr(1, inside.find('-') - 1)));
            } else if (!inside.empty() && lowerAscii(inside[0]) == 'h' &&
                       inside.find_first_not_of("hH") == std::string_view::npos) {
                add(Piece::elapsedHours, "", inside.size());
            } else if (!inside.empty() && lowerAscii(inside[0]) == 'm' &&
                       inside.find_first_not_of("mM") == std::string_view::npos) {
                add(Piece::elapsedMinutes, "", inside.size());
            } else if (!inside.empty() && lowerAscii(inside[0]) == 's' &&
                       inside.find_first_not_of("sS") == std::string_view::npos) {
                add(Piece::elapsedSeconds, "", inside.size());
            }
            // Colours and conditions show nothing.
            i = close + 1;
        } else if (c == '0' || c == '#' || c == '?') {
            add(Piece::digit, std::string(1, c));
            ++i;
        } else if (c == '.') {
            add(Piece::point);
            ++i;
        } else if (c == ',') {
            add(Piece::comma);
            ++i;
        } else if (c == '%') {
            add(Piece::percent);
            ++i;
        } else if (c == '/' && !pieces.empty() && pieces.back().kind == Piece::digit) {
            // Only a slash directly after a digit placeholder makes a fraction, as in # ?/?. In
            // dd/mm/yyyy it follows a day or month piece and falls through to the literals.
            add(Piece::fraction);
            ++i;
        } else if (lower == 'e' && i + 1 < section.size() &&
                   (section[i + 1] == '+' || section[i + 1] == '-')) {
            // Both characters are kept, since formatDigits writes the letter in the case given
            // here and decides from the sign whether a plus is shown. An e without a sign after it
            // becomes a literal.
            add(Piece::exponent, std::string(section.substr(i, 2)));
            i += 2;
        } else if (startsWithNoCase(rest, "general")) {
            add(Piece::general);
            i += 7;
        } else if (startsWithNoCase(rest, "am/pm") || startsWithNoCase(rest, "a/p")) {
            const std::size_t length = startsWithNoCase(rest, "am/pm") ? 5 : 3;
            add(Piece::amPm, std::string(rest.substr(0, length)));
            i += length;
        } else if (lower == 'y' || lower == 'm' || lower == 'd' || lower == 'h' || lower == 's') {
            std::size_t count = 1;
            while (i + count < section.size() && lowerAscii(section[i + count]) == lower) {
                ++count;
            }
            const Piece::Kind kind = lower == 'y'   ? Piece::year
                                     : lower == 'm' ? Piece::month
                                     : lower == 'd' ? Piece::day
                                     : lower == 'h' ? Piece::hour
                                                    : Piece::second;
            add(kind, "", count);
            i += count;
        } else if (c == '@') {
            ++i;  // the text of a text cell: a number shows without it
        } else {
            const std::size_t length = characterLength(c);
            add(Piece::literal, std::string(section.substr(i, length)));
            i += length;
        }
    }
    // m right after h or right before s is minutes, otherwise the month.
    std::optional<std::size_t> previous;
    // previous is the last piece that is not a literal, so separators do not hide a neighbour. In
    // dd/mm/yyyy h:mm the first mm follows a day and stays the month, while the second follows an
    // hour and becomes minutes. In mm:ss the piece after it decides. Three or more letters stay a
    // month name.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece::Kind kind = pieces[i].kind;
        if (kind == Piece::literal) {
            continue;
        }
        if (kind == Piece::month && pieces[i].count <= 2) {
            const bool afterHour = previous && (pieces[*previous].kind == Piece::hour ||
                                                pieces[*previous].kind == Piece::elapsedHours);
            bool beforeSecond = false;
            for (std::size_t k = i + 1; k < pieces.size(); ++k) {
                if (pieces[k].kind != Piece::literal) {
                    beforeSecond = pieces[k].kind == Piece::second;
                    break;
                }
            }
            if (afterHour || beforeSecond) {
                pieces[i].kind = Piece::minute;
            }
        }
        previous = i;
    }
    return pieces;
}

// Elapsed times and AM/PM count too, so a format of [h] alone is handled as a date.
bool isDatePiece(Piece::Kind kind) {
    return kind >= Piece::year && kind <= Piece::amPm;
}

// A number's decimal digits, rounded as Excel rounds: from its 15 significant digits.
struct Decimal {
    std::string whole;     // without leading zeros: "" for less than 1
    std::string fraction;  // exactly as many digits as asked for
};

// Prints 15 significant digits and rounds those by hand. 1.005 is slightly less than that in
// binary, but its digits read 100500000000000, so two decimals give 1.01. The sign is dropped with
// the other non-digits, so callers pass the magnitude and add the minus themselves.
Decimal decimalOf(double value, std::size_t decimals) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    std::string digits;
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits += *p;
        }
    }
    // digits[0] stands at 10^(point - 1).
    long point = std::atoi(p + 1) + 1;
    // How many leading digits survive the rounding. For 1234.567 with two decimals point is 4 and
    // kept is 6, so 123456 is followed by a 7 and becomes 123457, split as 1234 and 57. A negative
    // kept means the value is too small to round up to the last place, and rounded stays empty.
    const long kept = point + static_cast<long>(decimals);
    std::string rounded;
    if (kept >= 0) {
        rounded = digits.substr(0, static_cast<std::size_t>(std::min<long>(kept, 15)));
        if (kept < 15 && digits[static_cast<std::size_t>(kept)] >= '5') {
            // Half away from zero, carried leftwards; a carry out of the front is a new digit.
            std::size_t i = rounded.size();
            for (; i > 0 && rounded[i - 1] == '9'; --i) {
                rounded[i - 1] = '0';
            }
            // Reached when the kept digits are all nines or there are none. 9.99 to one decimal
            // turns 99 into 100 and point from 1 to 2, giving 10.0; 0.006 to two decimals keeps no
            // digit, takes a lone 1 and gives 0.01.
            if (i == 0) {
                rounded.insert(rounded.begin(), '1');
                ++point;
            } else {
                ++rounded[i - 1];
            }
        }
    }
    Decimal decimal;
    if (point > 0) {
        const auto whole = static_cast<std::size_t>(point);
        decimal.whole = rounded.substr(0, std::min(whole, rounded.size()));
        // Numbers longer than the 15 digits held are filled up with zeros: 1e20 gets six of them
        // after its 15 digits.
        decimal.whole.resize(whole, '0');
        decimal.fraction = rounded.size() > whole ? rounded.substr(whole) : "";
    } else {
        decimal.fraction = std::string(static_cast<std::size_t>(-point), '0') + rounded;
    }
    decimal.fraction.resize(decimals, '0');
    // Zero has a single 0 as its whole part and becomes empty here as well. Whether a 0 is then
    // shown is up to the placeholders in formatDigits or to generalNumber.
    const std::size_t nonZero = decimal.whole.find_first_not_of('0');
    decimal.whole = nonZero == std::string::npos ? "" : decimal.whole.substr(nonZero);
    return decimal;
}

// Puts a comma where a multiple of three digits is left: 1234567 gets one before the 2 and one
// before the 5. Leading zeros count as digits, which formatDigits uses for padded numbers.
std::string grouped(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}

// value, not negative, through the digit placeholders of a section without dates.
std::string formatDigits(double value, const std::vector<Piece>& pieces) {
    // The steps depend on their order: find the point, the exponent and the placeholders; scale
    // the value by percent signs and trailing commas; take out the exponent; round; assign digits
    // to placeholders in placed; and only then write the pieces from left to right. Rounding
    // before scaling would drop digits that the scaled value still shows.
    std::size_t pointAt = pieces.size();
    std::size_t exponentAt = pieces.size();
    std::size_t decimals = 0;
    std::size_t integerPlaces = 0;
    std::optional<std::size_t> firstDigit;
    std::optional<std::size_t> lastIntegerDigit;
    bool thousands = false;
    // pointAt and exponentAt hold pieces.size() until their piece is met, so a placeholder seen
    // before either counts towards the whole part. Placeholders after the exponent count for
    // neither part, and a second point is only written out.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        if (piece.kind == Piece::point && pointAt == pieces.size() && exponentAt == pieces.size()) {
            pointAt = i;
        } else if (piece.kind == Piece::exponent && exponentAt == pieces.size()) {
            exponentAt = i;
        } else if (piece.kind == Piece::percent) {
            value *= 100;
        } else if (piece.kind == Piece::digit) {
            if (!firstDigit) {
                firstDigit = i;
            }
            if (i < pointAt && i < exponentAt) {
                ++integerPlaces;
                lastIntegerDigit = i;
            } else if (i < exponentAt) {
                ++decimals;
            }
        }
    }
    // Commas between digits group the thousands; commas right after the last digit of the
    // whole part divide by a thousand each.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].kind != Piece::comma) {
            continue;
        }
        // With #,##0, the first comma lies between placeholders and groups, while the last one
        // follows them and scales: 1234567 becomes 1234.567 and shows as 1,235.
        if (lastIntegerDigit && firstDigit && i > *firstDigit && i < *lastIntegerDigit) {
            thousands = true;
        } else if (lastIntegerDigit && i > *lastIntegerDigit && i < pointAt && i < exponentAt) {
            value /= 1000;
        }
    }
    int exponent = 0;
    // Zero is left out because it has no logarithm; it keeps the exponent 0.
    if (exponentAt < pieces.size() && value != 0) {
        const int magnitude = static_cast<int>(std::floor(std::log10(value)));
        const int step = std::max<int>(1, static_cast<int>(integerPlaces));
        bool engineering = false;
        for (std::size_t i = 0; i < pointAt && i < exponentAt; ++i) {
            engineering = engineering || (pieces[i].kind == Piece::digit && pieces[i].text == "#");
        }
        // A # before the point keeps the exponent a multiple of the placeholder count: 12345 in
        // ##0.0E+0 has magnitude 4 and step 3, so exponent 3 and the text 12.3E+3. Dividing as
        // double and taking the floor keeps this right below 1, where integer division would round
        // towards zero: magnitude -4 gives -6. Without a #, the mantissa fills its places, so
        // 0.00E+00 shows 1.23E+04.
        exponent = engineering
                       ? static_cast<int>(std::floor(static_cast<double>(magnitude) / step)) * step
                       : magnitude - (step - 1);
        value /= std::pow(10.0, exponent);
    }
    Decimal decimal = decimalOf(value, decimals);
    if (exponentAt < pieces.size() &&
        decimal.whole.size() > std::max<std::size_t>(integerPlaces, 1)) {
        // Rounding made the mantissa one digit longer: 9.99 to 10.0.
        ++exponent;
        // Divided by ten and rounded afresh, so the decimals move along with the point: 9.996 in
        // 0.00E+00 first gives 10.00 and then 1.00 with exponent 1.
        decimal = decimalOf(value / 10, decimals);
    }
    // The whole part: each placeholder from the right takes the next digit; the leftmost
    // takes those left over. 0 shows a zero where no digit is left, ? a space.
    std::vector<std::string> placed(pieces.size());
    std::string whole = decimal.whole;
    // The zeros asked for are added before grouping, so that the commas count them: 12 in 0,000
    // becomes 0012 and then 0,012. The loop below puts the grouped text into a single placeholder.
    if (thousands) {
        std::size_t zeros = 0;
        for (std::size_t i = 0; i < pointAt && i < exponentAt; ++i) {
            zeros += pieces[i].kind == Piece::digit && pieces[i].text == "0";
        }
        if (whole.size() < zeros) {
            whole.insert(0, zeros - whole.size(), '0');
        }
        whole = grouped(whole);
    }
    // left counts the whole digits not yet placed. In 000-00, 1234567 puts 7, 6, 5 and 4 into the
    // places from the right and the remaining 123 into the first, giving 12345-67; 42 runs out of
    // digits and gives 000-42.
    std::size_t left = whole.size();
    for (std::size_t i = std::min(pointAt, exponentAt); i-- > 0;) {
        const Piece& piece = pieces[i];
        if (piece.kind != Piece::digit) {
            continue;
        }
        const bool leftmost = firstDigit == i;
        if (left > 0) {
            const std::size_t take = leftmost ? left : thousands ? left : 1;
            placed[i] = whole.substr(left - take, take);
            left -= take;
        } else if (piece.text != "#") {
            placed[i] = std::string(1, piece.text == "0" ? '0' : ' ');  // ? shows a space
        }
        if (thousands) {
            break;  // grouped, the whole part is one piece
        }
    }
    // The decimals: from the left; the trailing zeros of # places go, of ? places are spaces.
    std::size_t next = 0;
    // The last decimal place that must show its digit, counted from 1: either its digit is not
    // zero or its placeholder is 0. In 0.0##, 1.05 has the decimals 050, so lastShown is 2 and the
    // text is 1.05. Zeros before that place are kept whatever their placeholder.
    std::size_t lastShown = 0;
    for (std::size_t i = pointAt; i < exponentAt; ++i) {
        if (pieces[i].kind == Piece::digit) {
            ++next;
            if (decimal.fraction[next - 1] != '0' || pieces[i].text == "0") {
                lastShown = next;
            }
        }
    }
    next = 0;
    for (std::size_t i = pointAt; i < exponentAt; ++i) {
        if (pieces[i].kind == Piece::digit) {
            ++next;
            placed[i] = next <= lastShown       ? std::string(1, decimal.fraction[next - 1])
                        : pieces[i].text == "?" ? " "
                                                : "";
        }
    }
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        switch (piece.kind) {
            case Piece::literal:
                out += piece.text;
                break;
            case Piece::digit:
                out += placed[i];
                break;
            case Piece::point:
                // With no place for them, the whole number's digits stand before the point.
                out += i == pointAt && integerPlaces == 0 ? decimal.whole + "." : ".";
                break;
            case Piece::percent:
                out += '%';
                break;
            case Piece::exponent: {
                out += piece.text[0];
                // E+ writes a sign either way; E- writes only a minus.
                if (exponent < 0 || piece.text[1] == '+') {
                    out += exponent < 0 ? '-' : '+';
                }
                std::size_t places = 0;
                for (std::size_t k = i + 1; k < pieces.size() && pieces[k].kind == Piece::digit;
                     ++k) {
                    ++places;
                }
                std::string digits = std::to_string(std::abs(exponent));
                if (digits.size() < places) {
                    digits.insert(0, places - digits.size(), '0');
                }
                out += digits;
                // The exponent's placeholders are spent.
                while (i + 1 < pieces.size() && pieces[i + 1].kind == Piece::digit) {
                    ++i;
                }
                break;
            }
            // Commas end up here: they have already grouped or scaled the number and write nothing
            // themselves.
            default:
                break;
        }
    }
    return out;
}

struct DateTime {
    long year, month, day;
    long hours, minutes, seconds;  // of the day
    double subsecond;              // the rest of the second, for .0 after s
    long weekday;                  // 0 for Sunday
    // The value as given, not rounded, from which the elapsed pieces count their totals.
    double serial;
};

// The civil date of a count of days since 1970-01-01.
void civilFromDays(long days, long& year, long& month, long& day) {
    // Moves the count to start at 1 March of year 0, so that a leap day is the last day of its
    // year, and splits it into eras of 400 years, which have 146097 days each. Day 0 becomes
    // 719468, which is era 4, year 369 of the era and day 306 of that year: 1 January 1970.
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months are counted from March as 0, and every five of them from there span 153 days. January
    // and February come out as 10 and 11 and belong to the next civil year, which the last line
    // adds.
    const long mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = yearOfEra + era * 400 + (month <= 2);
}

// The date and time of an Excel serial, rounded to the second or to subsecondPlaces.
std::optional<DateTime> dateTimeOf(double serial, bool date1904, std::size_t subsecondPlaces) {
    // Up to 9999-12-31, as Excel shows dates; before the start, it shows none.
    if (!(serial >= 0) || serial >= (date1904 ? 2957004.0 : 2958466.0)) {
        return std::nullopt;
    }
    const double scale = std::pow(10.0, static_cast<double>(subsecondPlaces));
    // Rounds to whole ticks before splitting, so that a carry reaches every field: 0.999999 is
    // 86399.91 seconds and becomes 0:00:00 of the next day, not second 60. With one subsecond
    // place it stays 23:59:59.9.
    const double ticks = std::round(serial * 86400.0 * scale);
    const auto wholeSeconds = static_cast<std::int64_t>(std::floor(ticks / scale));
    DateTime moment{};
    moment.serial = serial;
    moment.subsecond = (ticks - static_cast<double>(wholeSeconds) * scale) / scale;
    const long days = static_cast<long>(wholeSeconds / 86400);
    const long secondsOfDay = static_cast<long>(wholeSeconds % 86400);
    moment.hours = secondsOfDay / 3600;
    moment.minutes = secondsOfDay / 60 % 60;
    moment.seconds = secondsOfDay % 60;
    // 1900 counts a 29 February that never was, day 60, as Lotus 1-2-3 did; day 0 is
    // 0 January.
    constexpr long daysTo1900 = -25567;  // 1900-01-01, day 1
    constexpr long daysTo1904 = -24107;  // 1904-01-01, day 0
    if (date1904) {
        civilFromDays(daysTo1904 + days, moment.year, moment.month, moment.day);
        moment.weekday = (days + 5) % 7;
        return moment;
    }
    // Day 61, 1 March 1900, gives 67 % 7 = 4, Thursday, as in the calendar. Days before the extra
    // 29 February come out one weekday earlier than the calendar has them.
    moment.weekday = (days + 6) % 7;
    if (days == 0) {
        moment.year = 1900, moment.month = 1, moment.day = 0;
    } else if (days == 60) {
        moment.year = 1900, moment.month = 2, moment.day = 29;
    } else {
        // Day 59 is 58 days after 1 January, 28 February; day 61 is 59 days after it, 1 March, as
        // the extra day is taken out again.
        civilFromDays(daysTo1900 + days - (days > 60 ? 2 : 1), moment.year, moment.month,
                      moment.day);
    }
    return moment;
}

// A longer number is not cut: padded(123, 2) gives 123, which lets elapsed hours grow past their
// places.
std::string padded(long value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return digits;
}

constexpr std::array<const char*, 12> monthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> dayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                 "Thursday", "Friday", "Saturday"};

// Looks through the pieces once for what affects the others, then writes them in order. Returns
// nothing when dateTimeOf has no date for the value, and formatNumber then shows the plain number.
std::optional<std::string> formatDate(double value, const std::vector<Piece>& pieces,
                                      bool date1904) {
    // .0 after the seconds shows their tenths.
    std::size_t subsecondPlaces = 0;
    // Settled before anything is written, because AM/PM usually stands after the hour it changes:
    // 0.75 in h:mm AM/PM is hour 18 and shows as 6:00 PM.
    bool twelveHours = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        twelveHours = twelveHours || pieces[i].kind == Piece::amPm;
        if (pieces[i].kind == Piece::point && i > 0 && pieces[i - 1].kind == Piece::second) {
            for (std::size_t k = i + 1; k < pieces.size() && pieces[k].kind == Piece::digit; ++k) {
                ++subsecondPlaces;
            }
        }
    }
    // The time is rounded to thousandths at most; further places asked for are filled with zeros.
    const auto moment = dateTimeOf(value, date1904, std::min<std::size_t>(subsecondPlaces, 3));
    if (!moment) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const std::size_t count = piece.count;
        switch (piece.kind) {
            case Piece::literal:
                out += piece.text;
                break;
            case Piece::year:
                out += count <= 2 ? padded(moment->year % 100, 2) : padded(moment->year, 4);
                break;
            case Piece::month:
                if (count <= 2) {
                    out += padded(moment->month, count);
                } else {
                    const std::string name =
                        monthNames[static_cast<std::size_t>(moment->month - 1)];
                    // mmm gives Jan, mmmm January, and five or more letters just J.
                    out += count == 3 ? name.substr(0, 3) : count == 4 ? name : name.substr(0, 1);
                }
                break;
            case Piece::minute:
                out += padded(moment->minutes, count);
                break;
            case Piece::day:
                if (count <= 2) {
                    out += padded(moment->day, count);
                } else {
                    const std::string name = dayNames[static_cast<std::size_t>(moment->weekday)];
                    out += count == 3 ? name.substr(0, 3) : name;
                }
                break;
            case Piece::hour: {
                long hours = moment->hours;
                if (twelveHours) {
                    // Hours 0 and 12 both show as 12.
                    hours = hours % 12 == 0 ? 12 : hours % 12;
                }
                out += padded(hours, std::min<std::size_t>(count, 2));
                break;
            }
            case Piece::second:
                out += padded(moment->seconds, std::min<std::size_t>(count, 2));
                break;
            case Piece::elapsedHours:
            case Piece::elapsedMinutes:
            case Piece::elapsedSeconds: {
                const double unit = piece.kind == Piece::elapsedHours     ? 24.0
                                    : piece.kind == Piece::elapsedMinutes ? 1440.0
                                                                          : 86400.0;
                // Whole units since day 0, so 1.5 in [h] shows 36. The small addition keeps a
                // product that binary fractions leave just under a whole number from losing a
                // unit.
                out += padded(static_cast<long>(std::floor(moment->serial * unit + 1e-9)), count);
                break;
            }
            case Piece::amPm: {
                const bool pm = moment->hours >= 12;
                // Five characters are AM/PM, written in capitals whatever the code has; otherwise
                // it is A/P, which follows the case of its first letter.
                if (piece.text.size() == 5) {
                    out += pm ? "PM" : "AM";
                } else {
                    const bool upper = piece.text[0] == 'A' || piece.text[0] == 'P';
                    out += pm ? (upper ? "P" : "p") : (upper ? "A" : "a");
                }
                break;
            }
            case Piece::point:
                if (subsecondPlaces > 0 && i > 0 && pieces[i - 1].kind == Piece::second) {
                    const std::string digits = padded(
                        static_cast<long>(
                            std::round(moment->subsecond *
                                       std::pow(10.0, static_cast<double>(subsecondPlaces)))),
                        subsecondPlaces);
                    out += '.' + digits;
                    // These placeholders were written as the subsecond digits just now, so they
                    // are passed over.
                    while (i + 1 < pieces.size() && pieces[i + 1].kind == Piece::digit) {
                        ++i;
                    }
                } else {
                    out += '.';
                }
                break;
            default:
                break;
        }
    }
    return out;
}

}  // namespace

// An id without a case here, 0 among them, gives General. The views point at string literals and
// stay valid for the whole run.
std::string_view builtInNumberFormat(unsigned id) {
    switch (id) {
        case 1:
            return "0";
        case 2:
            return "0.00";
        case 3:
        case 5:
        case 6:
        case 37:
        case 38:
            return "#,##0";
        case 4:
        case 7:
        case 8:
        case 39:
        case 40:
            return "#,##0.00";
        case 9:
            return "0%";
        case 10:
            return "0.00%";
        case 11:
            return "0.00E+00";
        case 14:
            return "dd/mm/yyyy";
        case 15:
            return "d-mmm-yy";
        case 16:
            return "d-mmm";
        case 17:
            return "mmm-yy";
        case 18:
            return "h:mm AM/PM";
        case 19:
            return "h:mm:ss AM/PM";
        case 20:
            return "h:mm";
        case 21:
            return "h:mm:ss";
        case 22:
            return "dd/mm/yyyy h:mm";
        case 41:
            // The three sections are positive, negative and zero: -1234 shows as (1,234) and 0 as
            // a dash.
            return R"(#,##0;\(#,##0\);"-")";
        case 43:
            return R"(#,##0.00;\(#,##0.00\);"-")";
        case 45:
            return "mm:ss";
        case 46:
            return "[h]:mm:ss";
        case 47:
            return "mm:ss.0";
        case 48:
            return "##0.0E+0";
        default:
            return "General";
    }
}

// Shows up to 15 significant digits without trailing zeros. Very large and very small magnitudes
// get an exponent of at least two digits: 1.5e20 becomes 1.5E+20.
std::string generalNumber(double value) {
    if (value == 0 || !std::isfinite(value)) {
        return "0";
    }
    const double magnitude = std::fabs(value);
    char buffer[40];
    if (magnitude >= 1e15 || magnitude < 1e-9) {
        std::snprintf(buffer, sizeof buffer, "%.14E", value);
        std::string text = buffer;
        const std::size_t e = text.find('E');
        std::string mantissa = text.substr(0, e);
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        // A mantissa of zeros alone after the point loses them and then the point, so 1e15 becomes
        // 1E+15.
        if (mantissa.ends_with('.')) {
            mantissa.pop_back();
        }
        const int exponent = std::atoi(text.c_str() + e + 1);
        return mantissa + (exponent < 0 ? "E-" : "E+") + padded(std::abs(exponent), 2);
    }
    const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    // Asks for as many decimals as make 15 significant digits: 1234.5 has exponent 3 and gets 11.
    // The sum of 0.1 and 0.2 therefore shows as 0.3.
    const Decimal decimal =
        decimalOf(magnitude, static_cast<std::size_t>(std::max(0, 14 - exponent)));
    std::string fraction = decimal.fraction;
    fraction.erase(std::min(fraction.find_last_not_of('0') + 1, fraction.size()));
    std::string text = value < 0 ? "-" : "";
    text += decimal.whole.empty() ? "0" : decimal.whole;
    if (!fraction.empty()) {
        text += '.' + fraction;
    }
    return text;
}

// The section chosen settles who shows the minus. In 0.00;(0.00), -2.5 uses the second section and
// gives (2.50); with 0.00 alone, sign stays set and gives -2.50.
std::string formatNumber(double value, std::string_view code, bool date1904) {
    if (!std::isfinite(value)) {
        return generalNumber(value);
    }
    const std::vector<std::string_view> sections = sectionsOf(code);
    // Positive; negative; zero. A section of its own shows a negative number without its
    // sign; the first one shows it with a minus in front.
    std::string_view section = sections[0];
    bool sign = value < 0;
    if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
        section = sections[1];
        sign = false;
    } else if (value == 0 && sections.size() > 2) {
        section = sections[2];
    }
    const std::vector<Piece> pieces = piecesOf(section);
    bool date = false;
    bool digits = false;
    bool fraction = false;
    for (const Piece& piece : pieces) {
        date = date || isDatePiece(piece.kind);
        digits = digits || piece.kind == Piece::digit;
        fraction = fraction || piece.kind == Piece::fraction;
    }
    // Dates are tested before digits because a date can hold placeholders too, as in mm:ss.0. A
    // negative value has no date and falls back to the plain number.
    if (date) {
        if (auto text = formatDate(value, pieces, date1904)) {
            return *text;
        }
        return generalNumber(value);
    }
    // Fractions are not laid out: 0.5 in # ?/? shows as 0.5.
    if (fraction || code.empty()) {
        return generalNumber(value);
    }
    if (!digits) {
        // General with text around it, or text alone; an empty section shows nothing.
        std::string text;
        for (const Piece& piece : pieces) {
            text += piece.kind == Piece::literal ? piece.text : "";
            if (piece.kind == Piece::general) {
                // The minus goes with the number, not in front of the text: -3 in "about "General
                // shows as about -3.
                text += generalNumber(sign ? value : std::fabs(value));
            }
        }
        return text;
    }
    // Works on the magnitude, so the minus can be judged from the rounded result: -0.004 in 0.00
    // shows as 0.00.
    const std::string text = formatDigits(std::fabs(value), pieces);
    // A minus only for what shows as other than zero.
    const bool minus = sign && text.find_first_of("123456789") != std::string::npos;
    return minus ? '-' + text : text;
}

}  // namespace ce
