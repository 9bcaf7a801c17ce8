/*
 * Copies the arguments first, so the pointers into them stay valid.
 */
#include "system/arguments.h"

namespace ce {

Arguments::Arguments(int argc, char* argv[]) : values_(argv, argv + argc) {
    for (const std::string& value : values_) {
        pointers_.push_back(value.c_str());
    }
}

}  // namespace ce
