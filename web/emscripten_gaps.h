// What Debian's Emscripten 3.1 lacks of the C++20 library the tools use; the web build
// includes this header before every source, so that the tools' own sources build unchanged.
#pragma once

#include <memory>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std {

// The array form, the one the tools use.
template <class T>
unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}

}  // namespace std
#endif
