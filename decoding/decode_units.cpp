/*
 * Decodes big-endian units by table lookup, and sends decodeUnits to whichever implementation
 * chooseDecoder picked at its first call.
 */
#include "decoding/decode_units.h"

#include "decoding/char_table.h"
#include "decoding/fastest.h"

namespace ce {

bool decodeUnitsScalar(const unsigned char* bytes, std::size_t count, Code* codes,
                       ShapeCounter& shape) {
    Code seen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // High byte first: 0x05 then 0xD0 join to 0x05D0, alef, code 30.
        const Code code = codeOf(static_cast<char16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]));
        codes[i] = code;
        // Gathered without leaving the loop, so an unmapped unit still leaves all count codes
        // written.
        seen |= code == unmappedCode;
    }
    shape.add(codes, count);
    return seen != 0;
}

VectorDecoder chooseDecoder() {
    return fastestOr(vectorDecoders(), {"plain", decodeUnitsScalar});
}

bool decodeUnits(const unsigned char* bytes, std::size_t count, Code* codes, ShapeCounter& shape) {
    static const UnitDecoder fastest = chooseDecoder().decode;
    return fastest(bytes, count, codes, shape);
}

}  // namespace ce
