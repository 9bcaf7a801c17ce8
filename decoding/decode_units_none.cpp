// Processors without a vector decoder use the table lookup alone.
#include "decoding/decode_units.h"

namespace ce {

UnitDecoder vectorDecoder() {
    return nullptr;
}

}  // namespace ce
