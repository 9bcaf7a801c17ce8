// A number in a sheet's cell as the program shows it, through the cell's number format:
// 1200.5 formatted #,##0.00 is "1,200.50", the text the user means.
#pragma once

#include <string>
#include <string_view>

namespace ce {

// The code of one of Excel's built-in number formats, as Excel on a Hebrew system shows it
// (its short date is dd/mm/yyyy); "General" for a number it does not know.
std::string_view builtInNumberFormat(unsigned id);

// value as a cell of format code shows it, in UTF-8: General; digits (0 # ?), the decimal
// point, thousands commas, percent, exponents; text in quotes or after a backslash; a
// currency symbol in [$₪-40D]; dates and times (d m y h s, AM/PM, [h]). The days of a date
// count from 1900 as Excel counts them, or from 1904 where date1904. Colours, conditions and
// fractions are not applied: a fraction shows as General.
std::string formatNumber(double value, std::string_view code, bool date1904);

// value as General shows it: up to 15 significant digits, without an exponent between 1e-9
// and 1e15.
std::string generalNumber(double value);

}  // namespace ce
