#include "office/office_file.h"

#include <algorithm>
#include <array>
#include <optional>

#include "office/formats.h"
#include "office/zip.h"

namespace ce {

namespace {

constexpr std::array<unsigned char, 4> zipMark = {'P', 'K', 3, 4};
constexpr std::array<unsigned char, 4> emptyZipMark = {'P', 'K', 5, 6};
constexpr std::array<unsigned char, 8> compoundFileMark = {0xD0, 0xCF, 0x11, 0xE0,
                                                           0xA1, 0xB1, 0x1A, 0xE1};

bool startsWith(std::span<const unsigned char> bytes, std::span<const unsigned char> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

// Whether the compound file holds a stream named name: its directory entries are 128 bytes
// each, in sectors of 512 or 4096 bytes after the 512 of the header, and each begins with
// its name in UTF-16 and gives the name's length in bytes, its end included, at byte 64.
bool holdsStream(std::span<const unsigned char> bytes, std::string_view name) {
    const std::size_t length = (name.size() + 1) * 2;
    for (std::size_t at = 512; at + 128 <= bytes.size(); at += 128) {
        if (bytes[at + 64] != length || bytes[at + 65] != 0 || bytes[at + 66] != 2) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            same = bytes[at + 2 * i] == static_cast<unsigned char>(name[i]) &&
                   bytes[at + 2 * i + 1] == 0;
        }
        if (same) {
            return true;
        }
    }
    return false;
}

OfficeReading compoundFile(std::span<const unsigned char> bytes) {
    OfficeReading reading;
    if (holdsStream(bytes, "EncryptedPackage")) {
        reading.problem = OfficeProblem::encrypted;
        reading.detail = "an encrypted package";
    } else if (holdsStream(bytes, "Workbook") || holdsStream(bytes, "Book")) {
        reading.problem = OfficeProblem::oldFormat;
        reading.detail = "an Excel 97-2003 workbook (.xls)";
    } else if (holdsStream(bytes, "WordDocument")) {
        reading.problem = OfficeProblem::oldFormat;
        reading.detail = "a Word 97-2003 document (.doc)";
    } else {
        reading.problem = OfficeProblem::oldFormat;
        reading.detail = "a file of an Office program before 2007";
    }
    return reading;
}

// The document of an Office Open XML package: the part its relationships name the office
// document, a workbook or a Word document.
std::optional<OfficeDocument> officeOpenXml(Package& package, OfficeRows* rows) {
    const auto relationships = relationshipsOf(package, "");
    if (!relationships) {
        return std::nullopt;
    }
    const Relationship* main = relationshipOf(*relationships, "officeDocument");
    if (main == nullptr) {
        return package.fail(OfficeProblem::otherFormat, "no office document in the package");
    }
    const std::optional<std::string> content = package.part(main->target);
    if (!content) {
        return package.fail(OfficeProblem::damaged, main->target + " is missing");
    }
    XmlReader xml(*content);
    XmlReader::Token token = xml.next();
    while (token == XmlReader::Token::text) {
        token = xml.next();
    }
    if (token == XmlReader::Token::failed) {
        return package.damaged(main->target, xml);
    }
    if (token == XmlReader::Token::start && xml.name() == "workbook") {
        return readWorkbook(package, main->target, rows);
    }
    if (token == XmlReader::Token::start && xml.name() == "document") {
        return readWordDocument(package, main->target);
    }
    return package.fail(OfficeProblem::otherFormat,
                        main->target + " is a " + std::string(xml.name()));
}

}  // namespace

std::string_view officeFormatName(OfficeFormat format) {
    switch (format) {
        case OfficeFormat::excel:
            return "an Excel workbook";
        case OfficeFormat::calc:
            return "a Calc spreadsheet";
        case OfficeFormat::word:
            return "a Word document";
        case OfficeFormat::writer:
            return "a Writer document";
    }
    return "";
}

bool isOfficeFile(std::span<const unsigned char> bytes) {
    return startsWith(bytes, zipMark) || startsWith(bytes, emptyZipMark) ||
           startsWith(bytes, compoundFileMark);
}

namespace {

// What readOfficeFile reads, with the rows of a workbook's sheet handed to rows as they are
// read where it is given; nothing when they come out of order.
std::optional<OfficeReading> readOffice(std::span<const unsigned char> bytes, OfficeRows* rows) {
    if (startsWith(bytes, compoundFileMark)) {
        return compoundFile(bytes);
    }
    OfficeReading reading;
    ZipArchive zip;
    if (!zip.open(bytes)) {
        reading.problem = OfficeProblem::damaged;
        reading.detail = zip.failure();
        return reading;
    }
    Package package(zip);
    // OpenDocument names its kind in a member of its own, or content.xml's body says it.
    const bool openDocument = package.has("mimetype") || package.has("content.xml");
    std::optional<OfficeDocument> document =
        openDocument ? readOpenDocument(package) : officeOpenXml(package, rows);
    if (package.unordered()) {
        return std::nullopt;
    }
    if (!document) {
        reading.problem = package.problem() == OfficeProblem::none ? OfficeProblem::otherFormat
                                                                   : package.problem();
        reading.detail = package.detail();
        return reading;
    }
    reading.document = std::move(*document);
    if (rows != nullptr) {
        for (const OfficeRow& row : reading.document.rows) {
            rows->add(row);
        }
        reading.document.rows = {};
    }
    return reading;
}

}  // namespace

OfficeReading readOfficeFile(std::span<const unsigned char> bytes) {
    return *readOffice(bytes, nullptr);
}

std::optional<OfficeReading> readOfficeFile(std::span<const unsigned char> bytes,
                                            OfficeRows& rows) {
    return readOffice(bytes, &rows);
}

std::string columnLetters(std::uint32_t column) {
    std::string letters;
    for (std::uint64_t n = std::uint64_t{column} + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters;
}

std::string placeOf(const OfficeDocument& document, std::uint32_t row, std::uint32_t column) {
    if (document.format == OfficeFormat::word || document.format == OfficeFormat::writer) {
        return std::string(paragraphPlace) + std::to_string(row);
    }
    // As Excel writes a reference to another sheet: the name in apostrophes, each of its own
    // doubled, unless it is letters, digits and underscores, and begins with no digit.
    const std::string& name = document.sheet;
    const bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9') &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return static_cast<unsigned char>(c) >= 0x80 || c == '_' ||
                                  (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                                  (c >= 'A' && c <= 'Z');
                       });
    std::string place;
    if (plain) {
        place = name;
    } else {
        place = "'";
        for (const char c : name) {
            place += c == '\'' ? "''" : std::string(1, c);
        }
        place += "'";
    }
    return place + "!" + columnLetters(column) + std::to_string(row);
}

}  // namespace ce
