#include "app/contract_encoder.h"

#include <new>

#include "common/exit_status.h"
#include "common/line_end.h"
#include "common/messages.h"
#include "format/contracts_format.h"
#include "output/output_path.h"
#include "system/console_text.h"

namespace ce {

ContractEncoder::ContractEncoder(std::ostream& messages)
    : fieldSeparator(ce::fieldSeparator),
      contractTerminator(ce::contractTerminator),
      messages(messages) {}

Status ContractEncoder::encodeFile(const std::string& inputPath) {
    const std::string outputPath = outputPathFor(inputPath);
    try {
        CodeString codes;
        if (const Status status = readCodes(inputPath, codes)) {
            return status;
        }
        LineSequence lines;
        splitLines(codes, lines);
        ContractSequence contracts;
        if (const Status status = groupContracts(codes, lines, contracts)) {
            return status;
        }

        messages << shown(message::outFileName(outputPath));
        lineEnd(messages);
        // A list named contracts.bin, or linked to by it, would be lost to its own output.
        if (isSameFile(outputPath, inputPath)) {
            messages << shown(message::couldNotWrite(outputPath, "it is the list being encoded"));
            lineEnd(messages);
            // Nothing failed to be written: the list itself is what is wrong.
            return exitFailure;
        }
        return writeContracts(codes, contracts, outputPath);
    } catch (const std::bad_alloc&) {
        // A list larger than memory is a failed run like any other, not a crash.
        output.discard();
        messages << shown(message::notEnoughMemory(inputPath));
        lineEnd(messages);
        return exitFailure;
    }
}

}  // namespace ce
