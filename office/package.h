// What the readers of the formats share: the parts of the zip, inflated, the first problem
// met, and the rows of cells they make.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "office/office_file.h"
#include "office/xml.h"
#include "office/zip.h"
#include "system/piece_stage.h"
#include "system/read_ahead.h"

namespace ce {

// The most cells a sheet or a document is read into: a list of 65535 contracts of many data
// lines each fits, and a sheet whose rows and cells repeat a million times over does not.
inline constexpr std::uint64_t maxCells = std::uint64_t{1} << 22;

class PartXml;

// A member's bytes, inflated and checked against its CRC on a thread of their own, a piece
// ahead of their reader.
class InflateAhead {
  public:
    // stream must outlive this.
    explicit InflateAhead(ZipStream& stream);

    // As XmlSource::read: failed once the stream has failed, with its failure() saying why.
    XmlSource::Piece read(std::string& text, std::size_t room);
    // As XmlSource::checkedUtf8: each piece is checked as it is made.
    bool checkedUtf8() const { return taken_ < firstNotUtf8_.load(std::memory_order_relaxed); }

  private:
    ZipStream& stream_;
    // The inflating's: the last piece's outcome, the check of its bytes, and the count of the
    // first piece not UTF-8, which is set before that piece is handed over.
    ZipStream::Piece last_ = ZipStream::Piece::more;
    Utf8PieceCheck utf8_;
    std::size_t made_ = 0;
    std::atomic<std::size_t> firstNotUtf8_ = SIZE_MAX;
    std::size_t taken_ = 0;  // the reader's: the pieces taken
    std::string piece_;      // made, of which used_ bytes are read
    std::size_t used_ = 0;
    bool lastPiece_ = false;
    ReadAhead pieces_;  // last: it starts once the rest is ready
};

// A part read beside the readers' own work, on a thread of its own, whose problem, if it has
// one, is the one to tell before any other: the readers used to read it first.
class PartBeside {
  public:
    virtual ~PartBeside() = default;
    // Reads the rest of the part; its problem, or nothing.
    virtual std::optional<std::pair<OfficeProblem, std::string>> settle() = 0;
};

class Package {
  public:
    explicit Package(ZipArchive& zip) : zip_(zip) {}

    // A package of the same zip with nothing noted and nothing read beside or as it inflates:
    // where a stage beside the reading notes its problem, for the reading to tell.
    Package apart() const { return Package(zip_); }

    // The part's bytes; nothing when the zip has no such part (problem() stays none) or it
    // cannot be read (problem() says why).
    std::optional<std::string> part(std::string_view name);
    bool has(std::string_view name) const { return zip_.find(name) != nullptr; }

    // The part's XML, read as it inflates; nothing as part() gives nothing.
    std::unique_ptr<PartXml> partXml(std::string_view name);
    // The part's bytes as they inflate; nothing as part() gives nothing.
    std::optional<ZipStream> partStream(std::string_view name);

    // The part read beside, until it is gone (nullptr): it is settled before a problem is
    // noted.
    void readBeside(PartBeside* part) { beside_ = part; }
    bool readsBeside(const PartBeside* part) const { return beside_ == part; }

    // Notes the first problem, with the part it is in; returns nothing, for the readers to
    // hand on.
    std::nullopt_t fail(OfficeProblem problem, std::string detail);
    // The XML of part is broken, as reader says.
    std::nullopt_t damaged(std::string_view part, const XmlReader& reader);

    OfficeProblem problem() const { return problem_; }
    const std::string& detail() const { return detail_; }

    // Notes that a sheet's cells came out of order, which a reading that hands its rows on as
    // they are read cannot take.
    void markUnordered() { unordered_ = true; }
    bool unordered() const { return unordered_; }

  private:
    friend class PartXml;
    // Notes the first problem, as fail does, but at once.
    void note(OfficeProblem problem, std::string detail);

    ZipArchive& zip_;
    bool unordered_ = false;
    // The part read as it inflates, whose rest is read before a problem is noted: what is
    // wrong with a part as a whole is told first, as when parts were read whole.
    PartXml* streamed_ = nullptr;
    PartBeside* beside_ = nullptr;
    OfficeProblem problem_ = OfficeProblem::none;
    std::string detail_;
};

// A part's XML read as it inflates, so that it is never held whole; while it is open, it is
// the package's part read as it inflates.
class PartXml : private XmlSource {
  public:
    PartXml(Package& package, std::string name, ZipStream stream);
    ~PartXml() override;
    PartXml(const PartXml&) = delete;
    PartXml& operator=(const PartXml&) = delete;

    XmlReader& xml() { return xml_; }
    const std::string& name() const { return name_; }
    // What the part comes to, inflated: at most maxMemberSize.
    std::uint64_t size() const { return stream_.size(); }

  private:
    Piece read(std::string& text, std::size_t room) override;
    std::optional<bool> checkedUtf8() const override { return inflated_.checkedUtf8(); }

    Package& package_;
    std::string name_;
    ZipStream stream_;
    InflateAhead inflated_;  // a piece ahead of the reading of its XML
    XmlReader xml_;          // last: it begins to read as it is made
};

struct Relationship {
    std::string id;
    std::string type;    // the last part of its type: "worksheet", "sharedStrings"
    std::string target;  // the part's name in the zip, "xl/worksheets/sheet1.xml"
};

// The relationships of part, from its .rels beside it (for "xl/workbook.xml",
// "xl/_rels/workbook.xml.rels"; for the package itself, part "", "_rels/.rels"). Nothing
// when the package has a problem; no relationships when there is no .rels.
std::optional<std::vector<Relationship>> relationshipsOf(Package& package, std::string_view part);

// The first relationship of type, or nothing.
const Relationship* relationshipOf(const std::vector<Relationship>& relationships,
                                   std::string_view type);

// Where a reader puts the cells it reads, within maxCells.
class CellTarget {
  public:
    virtual ~CellTarget() = default;

    // Adds a cell of text, in UTF-8, at row and column, unless it is empty; false past
    // maxCells, after package.fail, or when the target cannot take the cell.
    virtual bool add(std::uint32_t row, std::uint32_t column, std::string_view text,
                     Package& package) = 0;

    // After the last cell.
    virtual void finish() = 0;

  protected:
    // Counts a cell; false, after package.fail, past maxCells.
    bool count(Package& package);

  private:
    std::uint64_t cells_ = 0;
};

// The rows of cells a reader makes, kept in a document.
class RowsBuilder : public CellTarget {
  public:
    explicit RowsBuilder(OfficeDocument& document) : document_(document) {}

    bool add(std::uint32_t row, std::uint32_t column, std::string_view text,
             Package& package) override;
    bool add(std::uint32_t row, std::uint32_t column, std::u32string&& text, Package& package);

    // Puts the rows and their cells in order, for a file that did not write them in order.
    void finish() override;

  private:
    OfficeDocument& document_;
    bool ordered_ = true;
};

// The rows of a sheet's cells, which come in order, handed on one by one as each ends: only
// one is held.
class RowStream {
  public:
    explicit RowStream(OfficeRows& rows) : rows_(rows) {}

    // Adds a cell of text, in UTF-8, right of the last in its row or in a row below it, which
    // ends the row before.
    void add(std::uint32_t row, std::uint32_t column, std::string_view text);
    // Hands on the last row.
    void finish();

  private:
    OfficeRows& rows_;
    OfficeRow row_;          // the row read, whose cells keep their room from one row to the next
    std::size_t cells_ = 0;  // of row_ read so far
};

// The size of a line of the processor's cache, at least, by which what two threads write is
// kept apart.
inline constexpr std::size_t cacheLine = 64;

// The cells of a sheet handed to rows as they are read, made rows on a stage of their own,
// beside the reading of the sheet's XML: each cell's text goes over in UTF-8. A cell out of
// order it cannot take, as the row it belongs to may be gone; that, and the cells past
// maxCells, it tells at once.
class CellsBeside : public CellTarget {
  public:
    explicit CellsBeside(OfficeRows& rows);

    bool add(std::uint32_t row, std::uint32_t column, std::string_view text,
             Package& package) override;
    // Hands the rest over, and waits until every cell is made rows and the last is handed on.
    void finish() override;

    // Whether a cell came out of order, which it took for the end of the reading.
    bool unordered() const { return unordered_; }

  private:
    // On the stage's thread: the cells of a piece, to the stream.
    void take(std::string_view piece);

    // The stage's, apart from the reader's on a line of the cache of its own: a line
    // written on one thread and read on another is fetched again at each write.
    alignas(cacheLine) RowStream stream_;
    // The cells added since the last piece handed over, each its row, column and length in
    // four bytes each, and its text.
    alignas(cacheLine) std::string piece_;
    std::uint32_t row_ = 0;  // of the last cell
    std::uint32_t column_ = 0;
    bool any_ = false;
    bool unordered_ = false;
    alignas(cacheLine) BytePieceStage stage_;  // last: it starts once the rest is ready
};

// The rows of a document: each paragraph one row of one cell, and each row of a table one
// row of its cells, whose paragraphs are joined by line breaks, as are those of a table in a
// cell. Empty paragraphs count in the numbers of the rows and are left out.
class DocumentRows {
  public:
    explicit DocumentRows(OfficeDocument& document) : rows_(document) {}

    void startTable() { ++tables_; }
    void endTable() { --tables_; }
    void startRow();
    // Ends a row of the outermost table, written once or repeated times; false past maxCells.
    bool endRow(Package& package, std::uint32_t repeated = 1);
    void startCell();
    // Ends a cell of the outermost table, written once or repeated times, each as wide as
    // span columns.
    void endCell(std::uint32_t repeated = 1, std::uint32_t span = 1);

    void startParagraph();
    bool endParagraph(Package& package);
    bool inParagraph() const { return inParagraph_; }

    // The text of the paragraph open, in UTF-8, to append to; in a cell, the cell's text.
    std::string& text() { return text_; }

    void finish() { rows_.finish(); }

  private:
    RowsBuilder rows_;
    std::uint32_t number_ = 0;  // of the last row
    std::size_t tables_ = 0;    // open, one inside the other
    bool inParagraph_ = false;
    bool cellStarted_ = false;  // whether the cell has had a paragraph
    std::string text_;
    std::uint32_t column_ = 0;
    std::vector<std::pair<std::uint32_t, std::string>> cells_;  // of the row, by column
};

// text without the spaces, tabs and line ends at either end, as an element of text that does
// not keep its spaces reads.
std::string_view trimmedXmlSpace(std::string_view text);

}  // namespace ce
