// What the rest of the tool needs to know about the platform it is built for.
#pragma once

namespace ce {

#ifdef _WIN32
// Windows paths separate directories with a backslash or a slash.
inline constexpr bool windowsPaths = true;
#else
inline constexpr bool windowsPaths = false;
#endif

}  // namespace ce
