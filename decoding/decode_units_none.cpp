// Processors without a vector decoder use the table lookup alone.
#include "decoding/decode_units.h"

namespace ce {

std::vector<VectorDecoder> vectorDecoders() {
    return {};
}

}  // namespace ce
