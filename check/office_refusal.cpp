#include "check/office_refusal.h"

#include <string>

namespace ce {

OfficeRefusal officeRefusal(const OfficeReading& reading) {
    // The detail names what the file is, in the words of a form "detail.…" where it is one
    // of a few kinds, else as the reader found it wrong.
    const Parameter detail{"detail", reading.detail};
    switch (reading.problem) {
        case OfficeProblem::oldFormat:
            return {{reading.detail.find("(.doc)") != std::string::npos ? "old-office-file/word"
                                                                        : "old-office-file",
                     {detail}},
                    oldOfficeFile};
        case OfficeProblem::encrypted:
            return {{encryptedOfficeFile, {detail}}, encryptedOfficeFile};
        case OfficeProblem::damaged:
            return {{damagedOfficeFile, {detail}}, damagedOfficeFile};
        case OfficeProblem::tooLarge:
            return {{officeFileTooLarge, {detail}}, officeFileTooLarge};
        default:
            return {reading.detail.empty() ? Text{"not-a-list-file/plain", {}}
                                           : Text{notAListFile, {detail}},
                    notAListFile};
    }
}

}  // namespace ce
