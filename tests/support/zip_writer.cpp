/*
 * Builds zip archives in memory, and the small sets of parts that make up a workbook, a Word
 * document or an OpenDocument file. The functions for documents only list entry names and
 * contents; zipOf turns such a list into bytes. In the Office packages the relationship parts
 * point to other parts by path, so a renamed entry needs its target changed too. Flags and stated
 * sizes are written as the entry gives them, even where they do not match the content.
 */
#include "support/zip_writer.h"

#include <zlib.h>

namespace ce::test {

namespace {

// Appends the low bytes of value, least significant first, as zip stores its numbers: 0x0403 in 2
// bytes gives 03 04. Anything above those bytes is dropped.
void little(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

std::string deflated(const std::string& content) {
    z_stream stream{};
    // Negative window bits ask zlib for raw deflate data, without its own header and checksum,
    // which is the form a zip entry holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound allows for the worst case, so one deflate call with Z_FINISH has room for
    // everything. The string is then cut to total_out, the bytes really written.
    std::string out(deflateBound(&stream, content.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

constexpr const char* relationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* officeRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Each pair is a relationship type without its common prefix, and a target. Ids count from rId1 in
// the order given, so the worksheet, which workbookEntries puts first, gets the rId1 that its
// default workbook part refers to.
std::string relationships(const std::vector<std::pair<std::string, std::string>>& targets) {
    std::string xml = std::string("<Relationships xmlns=\"") + relationshipsNamespace + "\">";
    for (std::size_t i = 0; i < targets.size(); ++i) {
        xml += "<Relationship Id=\"rId" + std::to_string(i + 1) + "\" Type=\"" +
               officeRelationships + targets[i].first + "\" Target=\"" + targets[i].second + "\"/>";
    }
    return xml + "</Relationships>";
}

}  // namespace

std::string zipOf(const std::vector<ZipEntry>& entries) {
    std::string out;
    std::string directory;
    for (const ZipEntry& entry : entries) {
        const std::string data = entry.deflate ? deflated(entry.content) : entry.content;
        // Zip takes the checksum over the uncompressed content, also for a deflated entry. It
        // stays that of the real content when statedSize says something else.
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()),
                  static_cast<uInt>(entry.content.size())));
        const std::uint64_t size = entry.statedSize.value_or(entry.content.size());
        // In a 32-bit size field 0xFFFFFFFF means that the size is in the zip64 extra field, so a
        // size of exactly that value needs the extra field as well.
        const bool zip64 = size >= 0xFFFFFFFF;
        // The local header and the central directory share this run of bytes, so a stated size or
        // flag appears in both.
        std::string fields;  // version, flags, method, time, date, crc and sizes
        little(fields, 20, 2);
        little(fields, entry.flags, 2);
        little(fields, entry.deflate ? 8 : 0, 2);
        little(fields, 0, 4);
        little(fields, crc, 4);
        little(fields, data.size(), 4);
        little(fields, zip64 ? 0xFFFFFFFF : size, 4);
        little(fields, entry.name.size(), 2);
        std::string extra;
        if (zip64) {
            // Field id 1, the length 8, then the size in 8 bytes. A stated size of 0x100000000
            // gives 01 00 08 00 00 00 00 00 01 00 00 00.
            little(extra, 1, 2);
            little(extra, 8, 2);
            little(extra, size, 8);
        }
        little(fields, extra.size(), 2);
        // Taken before the entry is appended, because the central directory must point to the
        // start of its local header.
        const std::size_t offset = out.size();
        out += "PK\x03\x04" + fields + entry.name + extra + data;
        directory += "PK\x01\x02";
        little(directory, 20, 2);  // made by
        directory += fields;
        little(directory, 0, 2);  // comment
        little(directory, 0, 2);  // disk
        little(directory, 0, 2);  // internal attributes
        little(directory, 0, 4);  // external attributes
        little(directory, offset, 4);
        directory += entry.name + extra;
    }
    const std::size_t directoryOffset = out.size();
    out += directory;
    // Readers begin at this end record and find the directory by the length and offset in it. An
    // archive without entries is these 22 bytes alone.
    out += "PK\x05\x06";
    little(out, 0, 4);  // disks
    little(out, entries.size(), 2);
    little(out, entries.size(), 2);
    little(out, directory.size(), 4);
    little(out, directoryOffset, 4);
    little(out, 0, 2);  // comment
    return out;
}

std::vector<ZipEntry> workbookEntries(const std::string& sheet, const std::string& sharedStrings,
                                      const std::string& styles, const std::string& workbook) {
    // Targets are relative to xl/, the folder of the workbook part, so this one names the entry
    // xl/worksheets/s.xml.
    std::vector<std::pair<std::string, std::string>> targets = {{"worksheet", "worksheets/s.xml"}};
    std::vector<ZipEntry> entries = {
        {"_rels/.rels", relationships({{"officeDocument", "xl/workbook.xml"}})},
        {"xl/workbook.xml",
         workbook.empty() ? "<workbook xmlns:r=\"r\"><sheets><sheet name=\"גיליון\" sheetId=\"1\" "
                            "r:id=\"rId1\"/></sheets></workbook>"
                          : workbook},
        {"xl/worksheets/s.xml", sheet},
    };
    // An optional part needs both a relationship and an entry; an empty string leaves out both.
    if (!sharedStrings.empty()) {
        targets.emplace_back("sharedStrings", "strings.xml");
        entries.push_back({"xl/strings.xml", sharedStrings});
    }
    if (!styles.empty()) {
        targets.emplace_back("styles", "styles.xml");
        entries.push_back({"xl/styles.xml", styles});
    }
    // Added last, since targets is complete only now.
    entries.push_back({"xl/_rels/workbook.xml.rels", relationships(targets)});
    return entries;
}

std::vector<ZipEntry> wordEntries(const std::string& document) {
    return {{"_rels/.rels", relationships({{"officeDocument", "word/document.xml"}})},
            {"word/document.xml", document}};
}

std::vector<ZipEntry> openDocumentEntries(const std::string& content, const std::string& settings) {
    // No relationship part is needed here, as OpenDocument parts are found by their fixed names.
    std::vector<ZipEntry> entries = {{"content.xml", content}};
    if (!settings.empty()) {
        entries.push_back({"settings.xml", settings});
    }
    return entries;
}

}  // namespace ce::test
