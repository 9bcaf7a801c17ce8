// Counts in the tools' messages: "1 contract", "2 contracts".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ce {

// count and the noun for it: one when count is 1, many otherwise.
inline std::string plural(std::uint64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace ce
