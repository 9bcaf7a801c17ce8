// How every console message of the tool ends.
#pragma once

#include <ostream>

namespace ce {

// Ends a message: a newline, then a flush, so each message shows at once even when piped.
inline void lineEnd(std::ostream& out) {
    out << '\n' << std::flush;
}

}  // namespace ce
