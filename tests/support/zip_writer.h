// Zip archives and the smallest Office packages, written for the tests and the fuzz target of
// the Office readers: each entry stored or deflated, and as damaged as a test needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ce::test {

struct ZipEntry {
    std::string name;
    std::string content;
    bool deflate = true;
    std::uint16_t flags = 0;  // 1: encrypted
    // The size the central directory gives, where it is to lie.
    std::optional<std::uint64_t> statedSize = std::nullopt;
};

// A zip archive of entries, with local headers, the central directory and its end record.
std::string zipOf(const std::vector<ZipEntry>& entries);

// A workbook of one sheet, "גיליון", around the XML of its sheet part and, where given, its
// shared strings and styles; workbook, where given, is the workbook part.
std::vector<ZipEntry> workbookEntries(const std::string& sheet,
                                      const std::string& sharedStrings = "",
                                      const std::string& styles = "",
                                      const std::string& workbook = "");

// A Word document around the XML of its document part.
std::vector<ZipEntry> wordEntries(const std::string& document);

// An OpenDocument file around its content.xml and, where given, settings.xml.
std::vector<ZipEntry> openDocumentEntries(const std::string& content,
                                          const std::string& settings = "");

}  // namespace ce::test
