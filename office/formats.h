// The reader of each format, from a package whose zip is open; nothing when the package has a
// problem, which it then notes.
#pragma once

#include <optional>
#include <string>

#include "office/office_file.h"
#include "office/package.h"

namespace ce {

// An Excel workbook whose workbook part is named part: its active sheet, whose rows go to rows
// as they are read where it is given, and else are kept in the document.
std::optional<OfficeDocument> readWorkbook(Package& package, const std::string& part,
                                           OfficeRows* rows);

// A Word document whose document part is named part.
std::optional<OfficeDocument> readWordDocument(Package& package, const std::string& part);

// A Calc spreadsheet (its active table) or a Writer document, from content.xml.
std::optional<OfficeDocument> readOpenDocument(Package& package);

}  // namespace ce
