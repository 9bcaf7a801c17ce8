// The extended-attribute calls, which Emscripten declares and its in-memory file system does
// not have: a file there has none, so the replacement carries nothing over.
#include <sys/xattr.h>

#include <cerrno>

extern "C" {

ssize_t listxattr(const char*, char*, size_t) {
    errno = ENOTSUP;
    return -1;
}

ssize_t getxattr(const char*, const char*, void*, size_t) {
    errno = ENOTSUP;
    return -1;
}

int fsetxattr(int, const char*, const void*, size_t, int) {
    errno = ENOTSUP;
    return -1;
}

int fremovexattr(int, const char*) {
    errno = ENOTSUP;
    return -1;
}
}
