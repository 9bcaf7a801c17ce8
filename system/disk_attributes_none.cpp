// A system without extended attributes (the browser's in-memory file system): a file has
// none, so a replacement carries nothing over.
#include "system/disk_attributes_posix.h"

namespace ce::disk {

bool copyAttributes(const std::string&, int, std::string&) {
    return true;
}

}  // namespace ce::disk
