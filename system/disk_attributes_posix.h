// Carrying a file's extended attributes over to the file that replaces it, where the system
// has them.
#pragma once

#include <string>

namespace ce::disk {

// Gives fd the extended attributes of the file at from. One that cannot be set fails the
// copy, with errno set and its name in failed, so the new file never ends up more open than
// the old one. A file system without extended attributes has none to carry over.
bool copyAttributes(const std::string& from, int fd, std::string& failed);

}  // namespace ce::disk
