// Why a file that begins as an Office file cannot be read as a list, as contract-check's one
// finding on it says.
#pragma once

#include <string_view>

#include "office/office_file.h"
#include "repair/catalog.h"

namespace ce {

// The rules of the findings on a file that begins as an Office file but cannot be read as one.
constexpr std::string_view oldOfficeFile = "old-office-file";
constexpr std::string_view encryptedOfficeFile = "encrypted-office-file";
constexpr std::string_view damagedOfficeFile = "damaged-office-file";
constexpr std::string_view officeFileTooLarge = "office-file-too-large";
constexpr std::string_view notAListFile = "not-a-list-file";

// The sentence for a file that cannot be read as a list, and the rule of its finding.
struct OfficeRefusal {
    Text text;
    std::string_view rule;
};
OfficeRefusal officeRefusal(const OfficeReading& reading);

}  // namespace ce
