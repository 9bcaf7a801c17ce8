/*
 * Codes single characters, writing a message to the caller's stream for those the table lacks.
 */
#include "decoding/encode_char.h"

#include <ostream>

#include "app/contract_encoder.h"
#include "common/line_end.h"
#include "common/messages.h"
#include "decoding/char_table.h"

namespace ce {

Code ContractEncoder::encodeChar(char16_t c, std::ostream& out) {
    const Code code = codeOf(c);
    // Reporting does not stop the encoding: unmappedCode is still returned.
    if (code == unmappedCode) {
        reportUnmapped(c, out);
    }
    return code;
}

void reportUnmapped(char16_t c, std::ostream& out) {
    out << message::unexpectedChar(c);
    lineEnd(out);
}

}  // namespace ce
