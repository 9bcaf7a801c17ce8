/*
 * Checks the 64-bit totals before writeBody narrows them to a 16-bit count and a 32-bit size,
 * which would silently wrap.
 */
#include "output/header_limits.h"

#include "common/exit_status.h"
#include "common/line_end.h"
#include "common/messages.h"
#include "format/contracts_format.h"

namespace ce {

Status checkHeaderLimits(std::uint64_t count, std::uint64_t size, std::ostream& out) {
    if (count > maxContracts) {
        out << message::tooManyContracts(count, maxContracts);
        lineEnd(out);
        return exitFailure;
    }
    // Reached only when the count fits, so at most one message is written.
    if (size > maxFileSize) {
        out << message::fileTooLarge(size, maxFileSize);
        lineEnd(out);
        return exitFailure;
    }
    return exitSuccess;
}

}  // namespace ce
