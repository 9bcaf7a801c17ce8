// The message of a character outside the table, which every decoder reports the same way.
#pragma once

#include <ostream>

namespace ce {

// Prints "Unexpected wchar: " and the decimal value of c.
void reportUnmapped(char16_t c, std::ostream& out);

}  // namespace ce
