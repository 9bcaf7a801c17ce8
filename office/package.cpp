/*
 * Fetches the parts of a zip package and turns the cells found in them into rows in order. Parts
 * come whole as a string or as XML inflated ahead of its reader, and a failure on the way lands in
 * the Package, which keeps only the first problem. Cells take one of two paths: into a document's
 * rows, sorted at the end if they came out of order, or packed into byte pieces that a stage hands
 * on, one finished row at a time. The second path refuses cells out of order. Both need finish()
 * after the last cell.
 */
#include "office/package.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace ce {

namespace {

// A ZipProblem not named here, one added later included, becomes damaged.
OfficeProblem problemOf(ZipProblem problem) {
    switch (problem) {
        case ZipProblem::encrypted:
            return OfficeProblem::encrypted;
        case ZipProblem::tooLarge:
            return OfficeProblem::tooLarge;
        default:
            return OfficeProblem::damaged;
    }
}

// The part that target names, seen from a part in folder ("xl/"): relative to it, or from
// the package's root when it begins with a slash; "." and ".." resolved.
std::string resolved(std::string_view folder, std::string_view target) {
    std::string path = target.starts_with('/') ? std::string(target.substr(1))
                                               : std::string(folder) + std::string(target);
    std::vector<std::string> segments;
    // For folder "xl/" and target "../docProps/./app.xml" the segments run xl, then none, then
    // docProps, then app.xml, which gives "docProps/app.xml". A ".." at the root is dropped. Where
    // no slash is left, slash is path.size(), so at ends one past it and the loop stops.
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string segment = path.substr(at, slash - at);
        if (segment == "..") {
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        at = slash + 1;
    }
    std::string joined;
    for (const std::string& segment : segments) {
        joined += (joined.empty() ? "" : "/") + segment;
    }
    return joined;
}

}  // namespace

// Nothing is returned both for a part that is absent and for one that can't be read; only the
// second records a problem, so callers ask problem() to tell them apart.
std::optional<std::string> Package::part(std::string_view name) {
    const ZipMember* member = zip_.find(name);
    if (member == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> content = zip_.read(*member);
    if (!content) {
        fail(problemOf(zip_.problem()), zip_.failure());
    }
    return content;
}

// Reports only a failure to open the member. Damage met while inflating shows up later, in
// PartXml::read.
std::optional<ZipStream> Package::partStream(std::string_view name) {
    const ZipMember* member = zip_.find(name);
    if (member == nullptr) {
        return std::nullopt;
    }
    std::optional<ZipStream> stream = zip_.stream(*member);
    if (!stream) {
        fail(problemOf(zip_.problem()), zip_.failure());
    }
    return stream;
}

// Made on the heap because a PartXml is pointed to by its own reader and by the package, so its
// address must not change.
std::unique_ptr<PartXml> Package::partXml(std::string_view name) {
    std::optional<ZipStream> stream = partStream(name);
    if (!stream) {
        return nullptr;
    }
    return std::make_unique<PartXml>(*this, std::string(name), std::move(*stream));
}

void Package::note(OfficeProblem problem, std::string detail) {
    // The part read beside this one has its say first, so its problem takes precedence over the
    // one being noted. Clearing beside_ before settling keeps the inner note() from settling it
    // again.
    if (PartBeside* part = std::exchange(beside_, nullptr)) {
        if (auto problemBeside = part->settle()) {
            note(problemBeside->first, std::move(problemBeside->second));
        }
    }
    if (problem_ == OfficeProblem::none) {
        problem_ = problem;
        detail_ = std::move(detail);
    }
}

// Before the caller's problem is recorded, the streamed part is read to its end, so damage further
// on in it is reported instead. The result is always nullopt, so that a function returning an
// optional can return the call itself.
std::nullopt_t Package::fail(OfficeProblem problem, std::string detail) {
    if (PartXml* part = std::exchange(streamed_, nullptr);
        part && problem_ == OfficeProblem::none) {
        XmlReader& xml = part->xml();
        if (!xml.readToEnd()) {
            note(OfficeProblem::damaged, part->name() + ": " + xml.failure());
        }
    }
    note(problem, std::move(detail));
    return std::nullopt;
}

std::nullopt_t Package::damaged(std::string_view part, const XmlReader& reader) {
    return fail(OfficeProblem::damaged, std::string(part) + ": " + reader.failure());
}

InflateAhead::InflateAhead(ZipStream& stream)
    : stream_(stream), pieces_([this](std::string& piece) {
          last_ = stream_.read(piece, XmlReader::pieceSize);
          // Counted before the check, so the first piece is 1. firstNotUtf8_ holds the number of
          // the first piece at fault, and SIZE_MAX while there is none.
          ++made_;
          // Checked here, beside the reading, which then checks nothing again.
          if (!utf8_.add(piece, last_ != ZipStream::Piece::more) && firstNotUtf8_ == SIZE_MAX) {
              firstNotUtf8_.store(made_, std::memory_order_relaxed);
          }
          return last_ == ZipStream::Piece::more;
      }) {}

// Hands out a piece in portions of at most room bytes: a piece of 10 with room for 4 goes out as
// 4, 4 and 2. The next piece is fetched only when this one is used up, and a failure is told only
// once the bytes before it are out.
XmlSource::Piece InflateAhead::read(std::string& text, std::size_t room) {
    if (used_ == piece_.size() && !lastPiece_) {
        lastPiece_ = !pieces_.next(piece_);
        used_ = 0;
        ++taken_;
    }
    const std::size_t taken = std::min(room, piece_.size() - used_);
    text.append(piece_, used_, taken);
    used_ += taken;
    if (used_ < piece_.size() || !lastPiece_) {
        return XmlSource::Piece::more;
    }
    // The stream's last piece is read: last_, made before it was handed over, is settled.
    return last_ == ZipStream::Piece::end ? XmlSource::Piece::end : XmlSource::Piece::failed;
}

PartXml::PartXml(Package& package, std::string name, ZipStream stream)
    : package_(package),
      name_(std::move(name)),
      stream_(std::move(stream)),
      inflated_(stream_),
      xml_(*this) {
    // The package remembers one streamed part, the latest made, and fail() reads that one to its
    // end.
    package_.streamed_ = this;
}

PartXml::~PartXml() {
    // fail() may have cleared the pointer already, or a later PartXml taken its place, which must
    // stay.
    if (package_.streamed_ == this) {
        package_.streamed_ = nullptr;
    }
}

XmlSource::Piece PartXml::read(std::string& text, std::size_t room) {
    const Piece piece = inflated_.read(text, room);
    if (piece == Piece::failed) {
        // note() and not fail(), as fail() may itself be what is reading this part to its end.
        // Noted here, the stream's failure comes before the XML error that follows from it, and
        // the first one stays.
        package_.note(OfficeProblem::damaged, stream_.failure());
    }
    return piece;
}

// The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels", and those of the
// package itself, part "", in "_rels/.rels". A part without such a file has an empty list; nothing
// is returned only for a problem.
std::optional<std::vector<Relationship>> relationshipsOf(Package& package, std::string_view part) {
    const std::size_t slash = part.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : part.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
    const std::string name = std::string(folder) + "_rels/" + std::string(file) + ".rels";
    const std::optional<std::string> content = package.part(name);
    std::vector<Relationship> relationships;
    if (!content) {
        if (package.problem() != OfficeProblem::none) {
            return std::nullopt;
        }
        return relationships;
    }
    XmlReader xml(*content);
    for (XmlReader::Token token = xml.next(); token != XmlReader::Token::done; token = xml.next()) {
        if (token == XmlReader::Token::failed) {
            return package.damaged(name, xml);
        }
        // An external target lies outside the package, so resolving it against folder would give a
        // false part name.
        if (token != XmlReader::Token::start || xml.name() != "Relationship" ||
            xml.attribute("TargetMode") == "External") {
            continue;
        }
        // Only what follows the last slash of the type is kept, the short name relationshipOf
        // looks for. Without a slash rfind gives npos, and npos + 1 is 0, so the whole type stays.
        const std::string_view type = xml.attribute("Type").value_or("");
        relationships.push_back({std::string(xml.attribute("Id").value_or("")),
                                 std::string(type.substr(type.rfind('/') + 1)),
                                 resolved(folder, xml.attribute("Target").value_or(""))});
    }
    return relationships;
}

// The first match, as a pointer into relationships: it holds only while that vector lives
// unchanged.
const Relationship* relationshipOf(const std::vector<Relationship>& relationships,
                                   std::string_view type) {
    const auto found = std::find_if(relationships.begin(), relationships.end(),
                                    [&](const Relationship& r) { return r.type == type; });
    return found == relationships.end() ? nullptr : &*found;
}

// Exactly maxCells cells pass; the next one fails the package and ends the reading.
bool CellTarget::count(Package& package) {
    if (++cells_ > maxCells) {
        package.fail(OfficeProblem::tooLarge,
                     "more than " + std::to_string(maxCells) + " cells that are not empty");
        return false;
    }
    return true;
}

bool RowsBuilder::add(std::uint32_t row, std::uint32_t column, std::string_view text,
                      Package& package) {
    return text.empty() || add(row, column, charactersOf(text), package);
}

// Cells of rows 5, 7, 5 make three entries, as only the last row is compared; ordered_ turns false
// and finish() joins the two fives. Empty text is neither kept nor counted.
bool RowsBuilder::add(std::uint32_t row, std::uint32_t column, std::u32string&& text,
                      Package& package) {
    if (text.empty()) {
        return true;
    }
    if (!count(package)) {
        return false;
    }
    std::vector<OfficeRow>& rows = document_.rows;
    if (rows.empty() || rows.back().number != row) {
        ordered_ = ordered_ && (rows.empty() || rows.back().number < row);
        // A list's rows are mostly alike: room for as many cells as the row before had.
        const std::size_t room = rows.empty() ? 0 : rows.back().cells.size();
        rows.push_back({row, {}});
        rows.back().cells.reserve(room);
    } else {
        // A row is pushed only together with a cell, so cells.back() exists here. An equal column
        // counts as out of order too, since finish() must then drop the earlier cell.
        ordered_ = ordered_ && rows.back().cells.back().column < column;
    }
    rows.back().cells.push_back({column, std::move(text)});
    return true;
}

void RowsBuilder::finish() {
    if (ordered_) {
        return;
    }
    // Rows and cells written more than once: the last one written counts.
    std::vector<OfficeRow>& rows = document_.rows;
    // Stable, so that entries of one row stay in the order written; the cells joined below and
    // sorted stably by column keep it too. If B2 is written "x" and later "y", "y" comes second
    // and replaces "x". An empty text written later replaces nothing, as add() dropped it.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const OfficeRow& a, const OfficeRow& b) { return a.number < b.number; });
    std::vector<OfficeRow> merged;
    for (OfficeRow& row : rows) {
        if (!merged.empty() && merged.back().number == row.number) {
            for (OfficeCell& cell : row.cells) {
                merged.back().cells.push_back(std::move(cell));
            }
        } else {
            merged.push_back(std::move(row));
        }
    }
    for (OfficeRow& row : merged) {
        std::stable_sort(
            row.cells.begin(), row.cells.end(),
            [](const OfficeCell& a, const OfficeCell& b) { return a.column < b.column; });
        std::vector<OfficeCell> cells;
        for (OfficeCell& cell : row.cells) {
            if (!cells.empty() && cells.back().column == cell.column) {
                cells.back() = std::move(cell);
            } else {
                cells.push_back(std::move(cell));
            }
        }
        row.cells = std::move(cells);
    }
    rows = std::move(merged);
}

// A row goes out when the first cell of another row arrives, so the last row waits for finish().
void RowStream::add(std::uint32_t row, std::uint32_t column, std::string_view text) {
    if (cells_ > 0 && row != row_.number) {
        finish();
    }
    row_.number = row;
    // cells_ counts the cells in use, while the vector may still hold those of the row before,
    // whose strings are written over to reuse their room.
    if (cells_ == row_.cells.size()) {
        row_.cells.emplace_back();
    }
    OfficeCell& cell = row_.cells[cells_++];
    cell.column = column;
    assignCharacters(text, cell.text);
}

void RowStream::finish() {
    if (cells_ == 0) {
        return;
    }
    // After a row of five cells, a row of three leaves two old ones at the end, which must go
    // before the row is handed over.
    row_.cells.resize(cells_);
    rows_.add(row_);
    cells_ = 0;
}

CellsBeside::CellsBeside(OfficeRows& rows)
    : stream_(rows), stage_([this](std::string_view piece) { take(piece); }, sheetPiecesWaiting) {}

namespace {

// The least of the cells handed over at a time, in bytes.
constexpr std::size_t cellsPiece = std::size_t{64} << 10;

}  // namespace

bool CellsBeside::add(std::uint32_t row, std::uint32_t column, std::string_view text,
                      Package& package) {
    if (text.empty()) {
        return true;
    }
    if (!count(package)) {
        return false;
    }
    // A row above the last, or a cell left of the last in its row.
    if (any_ && (row < row_ || (row == row_ && column <= column_))) {
        // False without a problem in the package: unordered_ tells this from too many cells. A
        // cell written twice is refused as well, since its first text may already have been handed
        // on.
        unordered_ = true;
        return false;
    }
    any_ = true;
    row_ = row;
    column_ = column;
    // The three numbers at once, and the text after them.
    char numbers[12];
    char* out = numbers;
    // Row 2, column 1 and "abc" make 15 bytes: 2, 1 and 3 in four bytes each, then the text. The
    // length is in bytes, and take() reads the same layout.
    for (const std::uint32_t number : {row, column, static_cast<std::uint32_t>(text.size())}) {
        putLittleEndian32(number, out);
    }
    piece_.append(numbers, sizeof numbers);
    piece_ += text;
    // Checked only after a whole cell, so no cell is split between two pieces, which take() relies
    // on.
    if (piece_.size() >= cellsPiece) {
        stage_.hand(piece_);
    }
    return true;
}

void CellsBeside::finish() {
    if (!piece_.empty()) {
        stage_.hand(piece_);
    }
    // The stage comes before the stream: pieces still waiting add to the stream's last row, which
    // may go out only after them.
    stage_.finish();
    stream_.finish();
}

void CellsBeside::take(std::string_view piece) {
    for (std::size_t at = 0; at + 12 <= piece.size();) {
        const std::uint32_t length = littleEndian32(piece, at + 8);
        stream_.add(littleEndian32(piece, at), littleEndian32(piece, at + 4),
                    piece.substr(at + 12, length));
        at += 12 + length;
    }
}

// Only rows of the outermost table count. Those of a table within a cell change nothing here, and
// their text joins that cell.
void DocumentRows::startRow() {
    if (tables_ == 1) {
        column_ = 0;
        cells_.clear();
    }
}

bool DocumentRows::endRow(Package& package, std::uint32_t repeated) {
    if (tables_ != 1) {
        return true;
    }
    // Empty rows only move the number on, without a loop, however many they are. The sum is made
    // in 64 bits and capped, so it can't wrap round to a low row.
    if (cells_.empty()) {
        number_ = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::uint64_t{number_} + repeated, UINT32_MAX - 1));
        return true;
    }
    // cells_ holds no empty text, so each round counts at least one cell, and a huge repeat stops
    // at maxCells.
    for (std::uint32_t i = 0; i < repeated; ++i) {
        ++number_;
        for (const auto& [column, text] : cells_) {
            if (!rows_.add(number_, column, text, package)) {
                return false;
            }
        }
    }
    return true;
}

void DocumentRows::startCell() {
    if (tables_ == 1) {
        text_.clear();
        cellStarted_ = false;
    }
}

void DocumentRows::endCell(std::uint32_t repeated, std::uint32_t span) {
    if (tables_ != 1) {
        return;
    }
    const auto advance = [&](std::uint64_t columns) {
        column_ = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::uint64_t{column_} + columns, maxSheetColumns));
    };
    if (text_.empty()) {
        advance(std::uint64_t{repeated} * span);
        return;
    }
    // With column_ 2, repeated 3 and span 2 the text goes to columns 2, 4 and 6, and column_ ends
    // at 8. Repeats past the sheet's last column are dropped.
    for (std::uint32_t i = 0; i < repeated && column_ < maxSheetColumns; ++i) {
        cells_.emplace_back(column_, text_);
        advance(span);
    }
}

// Outside a table each paragraph starts afresh. In a cell, paragraphs "a" and "b" become "a", a
// line break and "b"; cellStarted_ keeps the break from coming before the first.
void DocumentRows::startParagraph() {
    inParagraph_ = true;
    if (tables_ == 0) {
        text_.clear();
    } else if (cellStarted_) {
        text_ += '\n';
    }
    cellStarted_ = true;
}

bool DocumentRows::endParagraph(Package& package) {
    inParagraph_ = false;
    if (tables_ != 0) {
        return true;
    }
    // The number moves on for an empty paragraph too, though add() keeps no row for it, so places
    // count paragraphs as they stand in the document. Table rows share the same count.
    return rows_.add(++number_, 0, text_, package);
}

// The result is a view into text and lives no longer than its characters. Text of nothing but
// spaces gives an empty view, and other blanks, such as a no-break space, stay.
std::string_view trimmedXmlSpace(std::string_view text) {
    // A plain loop: find_first_not_of looks for each byte among the spaces with a call.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

}  // namespace ce
