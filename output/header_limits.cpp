#include "output/header_limits.h"

#include "common/line_end.h"
#include "format/contracts_format.h"

namespace ce {

Status checkHeaderLimits(std::uint64_t count, std::uint64_t size, std::ostream& out) {
    if (count > maxContracts) {
        out << " Too many contracts: " << count << ", at most " << maxContracts << " fit";
        lineEnd(out);
        return 1;
    }
    if (size > maxFileSize) {
        out << " Contracts file too large: " << size << " bytes, at most " << maxFileSize << " fit";
        lineEnd(out);
        return 1;
    }
    return 0;
}

}  // namespace ce
