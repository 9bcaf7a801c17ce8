// Whether the tests are built with the sanitizers, which change what some of them can do.
#pragma once

namespace ce::test {

// Whether these tests, and the tools beside them, are built with AddressSanitizer: it
// reserves more address space than any memory limit allows, and runs several times slower.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif
#else
inline constexpr bool sanitized = false;
#endif

}  // namespace ce::test
