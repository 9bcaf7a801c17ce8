#include "system/disk_attributes_posix.h"

#include <sys/xattr.h>

#include <cerrno>

namespace ce::disk {

namespace {

// What call(buffer, size) fills in, sized by a first call without a buffer, as listxattr
// and getxattr work: false where it cannot be read.
template <typename Call>
bool readSized(const Call& call, std::string& value) {
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) {
            return false;
        }
        value.resize(static_cast<std::size_t>(size));
        const ssize_t read = call(value.data(), value.size());
        if (read >= 0) {
            value.resize(static_cast<std::size_t>(read));
            return true;
        }
        if (errno != ERANGE) {  // ERANGE: it grew in between
            return false;
        }
    }
}

// The names of path's extended attributes, each ended by a NUL.
bool attributeNames(const std::string& path, std::string& names) {
    return readSized(
        [&](char* buffer, std::size_t size) { return listxattr(path.c_str(), buffer, size); },
        names);
}

bool attributeValue(const std::string& path, const std::string& name, std::string& value) {
    return readSized(
        [&](char* buffer, std::size_t size) {
            return getxattr(path.c_str(), name.c_str(), buffer, size);
        },
        value);
}

}  // namespace

// Every extended attribute of from that can be read: its ACL (system.posix_acl_access), its
// security label (security.selinux) and the others. File capabilities are left out: like the
// set-id bits, they make no sense on data. An ACL the new file took from its directory's
// default, which the old one lacks, is removed.
bool copyAttributes(const std::string& from, int fd, std::string& failed) {
    std::string names;
    if (!attributeNames(from, names)) {
        // A file system without extended attributes has none to carry over.
        return errno == ENOTSUP;
    }
    bool hasAcl = false;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        std::string value;
        if (name == "security.capability" || !attributeValue(from, name, value)) {
            continue;
        }
        hasAcl = hasAcl || name == "system.posix_acl_access";
        if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
            failed = name;
            return false;
        }
    }
    if (!hasAcl && fremovexattr(fd, "system.posix_acl_access") != 0 && errno != ENODATA &&
        errno != ENOTSUP) {
        failed = "system.posix_acl_access";
        return false;
    }
    return true;
}

}  // namespace ce::disk
