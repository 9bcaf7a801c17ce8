// The sheets and documents a contracts list is kept in: Excel's .xlsx and .xlsm, Calc's .ods,
// Word's .docx and Writer's .odt, read as rows of cells with the text the program shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ce {

enum class OfficeFormat { excel, calc, word, writer };

// "an Excel workbook", for a message.
std::string_view officeFormatName(OfficeFormat format);

struct OfficeCell {
    std::uint32_t column = 0;  // from 0, column A; in a paragraph 0
    std::u32string text;       // as the program shows it; a line break in it is U+000A
};

struct OfficeRow {
    // The sheet's row, from 1; in a document, the paragraph, from 1, where each row of a
    // table counts as one.
    std::uint32_t number = 0;
    std::vector<OfficeCell> cells;  // those not empty, left to right
};

struct OfficeDocument {
    OfficeFormat format = OfficeFormat::excel;
    std::string sheet;  // the name of the sheet read, in UTF-8; empty for a document
    // The rows that hold a cell that is not empty, top to bottom: every other row is empty.
    std::vector<OfficeRow> rows;
};

// The most rows and columns a sheet has, in Excel and in Calc.
inline constexpr std::uint32_t maxSheetRows = 1048576;
inline constexpr std::uint32_t maxSheetColumns = 16384;

enum class OfficeProblem {
    none,
    // An Office file of before 2007: a compound file, not a zip (.xls, .doc).
    oldFormat,
    // A password-protected file: an encrypted package in a compound file, or a zip whose
    // members are encrypted.
    encrypted,
    // A zip cut short or damaged, or a part whose XML is broken.
    damaged,
    // A member that would inflate past maxMemberSize, or past 100 times its compressed size.
    tooLarge,
    // A zip, but none of the formats above (a presentation, a plain archive).
    otherFormat,
};

struct OfficeReading {
    OfficeProblem problem = OfficeProblem::none;
    // What exactly, for the message: the part and what is wrong with it, or the old format's
    // name ("an Excel 97-2003 workbook (.xls)").
    std::string detail;
    OfficeDocument document;  // when problem is none
};

// Whether bytes, of which the first eight are enough, begin as a zip archive or a compound
// file begins: the files that readOfficeFile reads, which no text list begins as.
bool isOfficeFile(std::span<const unsigned char> bytes);

// Reads the active sheet of a workbook (else the first), or the paragraphs and table rows of
// a document, from the bytes of the whole file.
OfficeReading readOfficeFile(std::span<const unsigned char> bytes);

// Takes the rows of a sheet or document one by one, top to bottom, each one's cells left to
// right; a row is valid only while it is taken.
class OfficeRows {
  public:
    virtual ~OfficeRows() = default;
    // Before the first row of a sheet read as it goes: how many bytes its XML comes to, by
    // which room for what its rows make may be made at once.
    virtual void expect(std::uint64_t sheetBytes) { static_cast<void>(sheetBytes); }
    virtual void add(const OfficeRow& row) = 0;
};

// The pieces that wait at most at each stage of a sheet read as it goes, and at a stage its
// rows' lines are handed to: the pieces are small, and the stages many, each one now and then
// slower than the one before it.
inline constexpr std::size_t sheetPiecesWaiting = 4;

// Reads as readOfficeFile does, but hands the rows to rows instead of keeping them in
// reading.document: a workbook's sheet as it is read, so that its cells are never all held.
// Nothing when the sheet's rows or cells are not in order, which only readOfficeFile puts in
// order: rows has then been handed some of them.
std::optional<OfficeReading> readOfficeFile(std::span<const unsigned char> bytes, OfficeRows& rows);

// A column's letters: 0 is "A", 27 is "AB".
std::string columnLetters(std::uint32_t column);

// What a paragraph's place in a document begins with, before its number.
inline constexpr std::string_view paragraphPlace = "paragraph ";

// Where a cell is, as a person finds it there: "חוזים!B12" in a sheet, with the name in
// quotation marks where it holds more than letters and digits ('רשימה 2'!B12), or
// "paragraph 14" in a document.
std::string placeOf(const OfficeDocument& document, std::uint32_t row, std::uint32_t column);

}  // namespace ce
