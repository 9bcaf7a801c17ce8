// Excel's workbooks, .xlsx and .xlsm: the workbook part names the sheets and the active one,
// shared strings hold the text of most cells, and styles give each cell its number format.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>

#include "office/formats.h"
#include "office/number_format.h"
#include "office/spreadsheet_xml.h"
#include "system/read_ahead.h"

namespace ce {

namespace {

using Token = XmlReader::Token;

struct Sheet {
    std::string name;
    std::string id;  // its relationship
};

struct Workbook {
    std::vector<Sheet> sheets;
    std::size_t active = 0;
    bool date1904 = false;
};

std::optional<Workbook> readWorkbookPart(Package& package, const std::string& part,
                                         const std::string& content) {
    Workbook workbook;
    std::optional<std::size_t> activeTab;
    XmlReader xml(content);
    for (Token token = xml.next(); token != Token::done; token = xml.next()) {
        if (token == Token::failed) {
            return package.damaged(part, xml);
        }
        if (token != Token::start) {
            continue;
        }
        if (xml.name() == "workbookPr") {
            const auto date1904 = xml.attribute("date1904");
            workbook.date1904 = date1904 == "1" || date1904 == "true";
        } else if (xml.name() == "workbookView" && !activeTab) {
            activeTab = xml.number("activeTab", 0);
        } else if (xml.name() == "sheet") {
            workbook.sheets.push_back({std::string(xml.attribute("name").value_or("")),
                                       std::string(xml.attribute("id").value_or(""))});
        }
    }
    if (workbook.sheets.empty()) {
        return package.fail(OfficeProblem::damaged, part + " names no sheet");
    }
    workbook.active = activeTab && *activeTab < workbook.sheets.size() ? *activeTab : 0;
    return workbook;
}

// The shared strings, in UTF-8, one after another in one buffer: so many cells' text takes
// no room of its own until it is a cell's.
struct SharedStrings {
    std::string text;
    // Where each item ends in text, which is no longer than its part: within maxMemberSize.
    std::vector<std::uint32_t> ends;

    std::size_t size() const { return ends.size(); }
    std::string_view operator[](std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends[index - 1];
        return std::string_view(text).substr(begin, ends[index] - begin);
    }
};

// The shared strings read beside the sheet, on a thread of their own, a piece of items ahead of
// the cells that name them: a cell waits only for the strings up to its own, as Excel writes
// them in the order the cells first name them. Each piece holds items one after another, each
// its length in four bytes and its text.
class StringsBeside : public PartBeside, private XmlSource {
  public:
    // Of the part named part, as stream inflates it; nothing at all when stream is nothing.
    StringsBeside(Package& package, std::string part, std::optional<ZipStream> stream)
        : package_(package),
          part_(std::move(part)),
          stream_(std::move(stream)),
          inflated_(stream_ ? std::make_unique<InflateAhead>(*stream_) : nullptr),
          xml_(*this),
          pieces_([this](std::string& piece) { return makePiece(piece); }) {
        if (stream_) {
            // Room at once for as much text as the part holds, at most: the text grows into
            // it without moving, and what it does not take is never touched. An item takes 16
            // bytes of its part at least, <si><t></t></si>.
            const auto size = static_cast<std::size_t>(stream_->size());
            strings_.text.reserve(size);
            strings_.ends.reserve(size / 16);
            package_.readBeside(this);
        }
    }
    ~StringsBeside() override {
        if (package_.readsBeside(this)) {
            package_.readBeside(nullptr);
        }
    }
    StringsBeside(const StringsBeside&) = delete;
    StringsBeside& operator=(const StringsBeside&) = delete;

    // The item at index, once the items up to it are read; nothing when there is none.
    std::optional<std::string_view> at(std::size_t index) {
        while (index >= strings_.size() && !ended_) {
            takePiece();
        }
        if (index >= strings_.size()) {
            return std::nullopt;
        }
        return strings_[index];
    }

    std::optional<std::pair<OfficeProblem, std::string>> settle() override {
        while (!ended_) {
            takePiece();
        }
        if (problem_ == OfficeProblem::none) {
            return std::nullopt;
        }
        return std::pair{problem_, detail_};
    }

  private:
    // On the thread beside: the part as it inflates.
    Piece read(std::string& text, std::size_t room) override {
        if (!stream_) {
            text += "<sst/>";
            return Piece::end;
        }
        const Piece piece = inflated_->read(text, room);
        if (piece == Piece::failed) {
            fail(stream_->failure());
        }
        return piece;
    }

    std::optional<bool> checkedUtf8() const override {
        return stream_ ? std::optional(inflated_->checkedUtf8()) : std::nullopt;
    }

    void fail(std::string detail) {
        if (problem_ == OfficeProblem::none) {
            problem_ = OfficeProblem::damaged;
            detail_ = std::move(detail);
        }
    }

    // On the thread beside: the items of the next piece; false after the last.
    bool makePiece(std::string& piece) {
        while (piece.size() < XmlReader::pieceSize) {
            if (itemsNext_) {
                readPlainItems(piece);
            }
            const Token token = xml_.next();
            if (token == Token::failed) {
                fail(part_ + ": " + xml_.failure());
                return false;
            }
            if (token == Token::done) {
                return false;
            }
            itemsNext_ = token == Token::start && xml_.name() == "sst";
            if (token == Token::start && xml_.name() == "si") {
                item_.clear();
                if (!readStringItem(xml_, item_, text_, piece_)) {
                    fail(part_ + ": " + xml_.failure());
                    return false;
                }
                addItem(piece);
                itemsNext_ = true;
            }
        }
        return true;
    }

    // The items that follow, as far as each is written plainly and held whole, to piece.
    void readPlainItems(std::string& piece) {
        while (piece.size() < XmlReader::pieceSize) {
            item_.clear();
            const std::size_t length = readPlainItem(xml_.held(), item_, text_);
            if (length == 0) {
                return;
            }
            addItem(piece);
            xml_.pass(length);
        }
    }

    void addItem(std::string& piece) {
        appendLittleEndian32(static_cast<std::uint32_t>(item_.size()), piece);
        piece += item_;
    }

    void takePiece() {
        ended_ = !pieces_.next(taken_);
        const std::string_view piece = taken_;
        for (std::size_t at = 0; at + 4 <= piece.size();) {
            const std::uint32_t length = littleEndian32(piece, at);
            strings_.text.append(piece.substr(at + 4, length));
            strings_.ends.push_back(static_cast<std::uint32_t>(strings_.text.size()));
            at += 4 + length;
        }
    }

    Package& package_;
    const std::string part_;
    // The thread beside's: the part, the failure, room for an item, and the reader, which
    // begins to read as it is made. Each thread's on lines of the cache of their own.
    alignas(cacheLine) std::optional<ZipStream> stream_;
    std::unique_ptr<InflateAhead> inflated_;  // of stream_, on a thread of its own
    OfficeProblem problem_ = OfficeProblem::none;
    std::string detail_;
    std::string item_;
    std::string text_;
    std::string piece_;
    bool itemsNext_ = false;  // where items may follow, to be read by hand
    XmlReader xml_;
    // The caller's: the items taken, and the piece taken last.
    alignas(cacheLine) SharedStrings strings_;
    std::string taken_;
    bool ended_ = false;
    alignas(cacheLine) ReadAhead pieces_;  // last: it begins to read once the rest is ready
};

// The number format of each cell style, by its index, as its code.
std::optional<std::vector<std::string>> readStyles(Package& package, const std::string& part) {
    std::vector<std::string> formats;
    const std::optional<std::string> content = package.part(part);
    if (!content) {
        if (package.problem() != OfficeProblem::none) {
            return std::nullopt;
        }
        return formats;
    }
    std::map<std::uint64_t, std::string> custom;
    std::vector<std::uint64_t> styleFormats;
    bool inCellStyles = false;
    XmlReader xml(*content);
    for (Token token = xml.next(); token != Token::done; token = xml.next()) {
        if (token == Token::failed) {
            return package.damaged(part, xml);
        }
        if (token == Token::end && xml.name() == "cellXfs") {
            inCellStyles = false;
        }
        if (token != Token::start) {
            continue;
        }
        if (xml.name() == "numFmt") {
            custom[xml.number("numFmtId", 0)] = xml.attribute("formatCode").value_or("General");
        } else if (xml.name() == "cellXfs") {
            inCellStyles = true;
        } else if (xml.name() == "xf" && inCellStyles) {
            styleFormats.push_back(xml.number("numFmtId", 0));
        }
    }
    for (const std::uint64_t id : styleFormats) {
        const auto found = custom.find(id);
        formats.push_back(found != custom.end()
                              ? found->second
                              : std::string(builtInNumberFormat(static_cast<unsigned>(id))));
    }
    return formats;
}

// A cell reference's column and row: "B12" is column 1, row 12; nothing when it is none.
struct Reference {
    std::uint32_t column;
    std::uint32_t row;  // 0 where the reference gives none, as in a column alone
};

std::optional<Reference> referenceOf(std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    std::uint32_t column = 0;
    for (; at < end; ++at) {
        // A letter of either case, A as 0: a cell of each row has one.
        const auto letter = static_cast<unsigned char>((*at | 0x20) - 'a');
        if (letter >= 26) {
            break;
        }
        column = column * 26 + letter + 1;
        if (column > maxSheetColumns) {
            return std::nullopt;
        }
    }
    const bool letters = at > text.data();
    const bool digits = at < end;
    std::uint32_t row = 0;
    for (; at < end; ++at) {
        const auto digit = static_cast<unsigned char>(*at - '0');
        if (digit > 9) {
            return std::nullopt;
        }
        row = row * 10 + digit;
        if (row > maxSheetRows) {
            return std::nullopt;
        }
    }
    if (!letters || (digits && row == 0)) {
        return std::nullopt;
    }
    return Reference{column - 1, row};
}

// A number as a cell's <v> holds it, "1200.5" or "1.2E-3"; nothing for other text.
std::optional<double> numberOf(const std::string& text) {
    std::size_t at = text.starts_with('-') ? 1 : 0;
    const auto digits = [&] {
        const std::size_t begin = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        return at > begin;
    };
    bool any = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        any = digits() || any;
    }
    if (any && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        any = digits();
    }
    if (!any || at != text.size()) {
        return std::nullopt;
    }
    return std::strtod(text.c_str(), nullptr);
}

// What a cell's attribute t says its <v> holds.
enum class CellType {
    number,        // n, the default, and any type unknown: a number, or else the text itself
    shared,        // s: the index of a shared string
    inlineString,  // inlineStr: none, the text is in <is>
    text,          // str, e and d: a formula's text, an error, a date as ISO writes it
    boolean,       // b
};

CellType cellTypeOf(std::optional<std::string_view> type) {
    if (!type) {
        return CellType::number;
    }
    if (*type == "s") {
        return CellType::shared;
    }
    if (*type == "inlineStr") {
        return CellType::inlineString;
    }
    if (*type == "str" || *type == "e" || *type == "d") {
        return CellType::text;
    }
    return *type == "b" ? CellType::boolean : CellType::number;
}

// The cells of a sheet, as its XML gives them, made text on a stage of their own, beside the
// reading of the XML: the shared strings looked up, the numbers formatted, and the text
// handed to the target. What is wrong with a cell is noted where the stage stops, and told
// once the stage is finished, before what the reading met further on. While it is there, it
// is the package's part read beside: the stage is finished before the strings are settled.
class SheetCells : public PartBeside {
  public:
    SheetCells(Package& package, const std::string& part, StringsBeside& strings,
               const std::vector<std::string>& formats, bool date1904, CellTarget& rows)
        : package_(package),
          strings_(strings),
          maker_(package.apart(), part, strings, formats, date1904, rows),
          stage_([this](std::string_view piece) { take(piece); }, sheetPiecesWaiting) {
        package_.readBeside(this);
    }
    ~SheetCells() override {
        if (package_.readsBeside(this)) {
            package_.readBeside(&strings_);
        }
    }
    SheetCells(const SheetCells&) = delete;
    SheetCells& operator=(const SheetCells&) = delete;

    // On the reading's thread, in the order of the XML: a row begins, with its attribute r;
    // a cell, with its attributes r, t and s, the text of its <v> and of its <is>.
    void startRow(std::optional<std::string_view> number) {
        put(1 + fieldSize(number), [&](char* out) {
            *out++ = 'r';
            putField(out, number);
        });
    }
    void addCell(std::optional<std::string_view> reference, std::optional<std::string_view> type,
                 std::optional<std::string_view> style, std::string_view value,
                 std::string_view inlineText) {
        const std::size_t size = 1 + fieldSize(reference) + fieldSize(type) + fieldSize(style) +
                                 fieldSize(value) + fieldSize(inlineText);
        put(size, [&](char* out) {
            *out++ = 'c';
            putField(out, reference);
            putField(out, type);
            putField(out, style);
            putField(out, value);
            putField(out, inlineText);
        });
        if (piece_.size() >= XmlReader::pieceSize) {
            stage_.hand(piece_);
        }
    }

    // Whether a cell has stopped the stage: the reading may stop too.
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

    // After the last cell, or a stop: false when a cell stopped the stage, with what was wrong
    // with it noted, if anything was (a cell out of order, which the target tells of itself,
    // is not).
    bool finish() {
        finishStage();
        const Package& made = maker_.package();
        if (made.problem() != OfficeProblem::none) {
            package_.fail(made.problem(), made.detail());
            return false;
        }
        if (stopped()) {
            return false;
        }
        maker_.finish();
        return true;
    }

    std::optional<std::pair<OfficeProblem, std::string>> settle() override {
        finishStage();
        return strings_.settle();
    }

  private:
    // Each field a byte that says whether it is there, its length in four bytes and its bytes,
    // written in room made for the whole record at once: a cell is many fields, most short.
    static std::size_t fieldSize(std::optional<std::string_view> field) {
        return 5 + (field ? field->size() : 0);
    }
    // Writes a record of size bytes with write(out): most are short, and are made in room of
    // their own and appended at once, which costs less than many appends, and than room in the
    // piece cleared first.
    template <typename Write>
    void put(std::size_t size, Write write) {
        constexpr std::size_t shortRecord = 256;
        if (size <= shortRecord) {
            char record[shortRecord];
            write(record);
            piece_.append(record, size);
        } else {
            const std::size_t at = piece_.size();
            piece_.resize(at + size);
            write(piece_.data() + at);
        }
    }
    static void putField(char*& out, std::optional<std::string_view> field) {
        const std::string_view bytes = field.value_or("");
        *out++ = field ? '1' : '0';
        putLittleEndian32(static_cast<std::uint32_t>(bytes.size()), out);
        // An empty view may have no bytes to point at, which memcpy may not be given.
        if (!bytes.empty()) {
            std::memcpy(out, bytes.data(), bytes.size());
            out += bytes.size();
        }
    }
    static std::optional<std::string_view> fieldAt(std::string_view piece, std::size_t& at) {
        const bool there = piece[at] == '1';
        const std::uint32_t length = littleEndian32(piece, at + 1);
        const std::string_view field = piece.substr(at + 5, length);
        at += 5 + length;
        return there ? std::optional(field) : std::nullopt;
    }

    void finishStage() {
        if (!piece_.empty()) {
            stage_.hand(piece_);
        }
        stage_.finish();
    }

    // On the stage's thread.
    void take(std::string_view piece) {
        for (std::size_t at = 0; at < piece.size() && !stopped();) {
            const char kind = piece[at++];
            bool made = true;
            if (kind == 'r') {
                made = maker_.startRow(fieldAt(piece, at));
            } else {
                const auto reference = fieldAt(piece, at);
                const auto type = fieldAt(piece, at);
                const auto style = fieldAt(piece, at);
                const auto value = fieldAt(piece, at);
                const auto inlineText = fieldAt(piece, at);
                made = maker_.addCell(reference, type, style, value.value_or(""),
                                      inlineText.value_or(""));
            }
            if (!made) {
                stopped_.store(true, std::memory_order_relaxed);
            }
        }
    }

    // What makes the cells text, on the stage, noting what is wrong in a package of its own.
    class CellMaker {
      public:
        CellMaker(Package&& package, const std::string& part, StringsBeside& strings,
                  const std::vector<std::string>& formats, bool date1904, CellTarget& rows)
            : package_(std::move(package)),
              part_(part),
              strings_(strings),
              formats_(formats),
              date1904_(date1904),
              rows_(rows) {}

        const Package& package() const { return package_; }
        void finish() { rows_.finish(); }

        // Of a <row>, its attribute r.
        bool startRow(std::optional<std::string_view> number) {
            row_ =
                number
                    ? static_cast<std::uint32_t>(XmlReader::numberOf(*number, 0, maxSheetRows + 1))
                    : row_ + 1;
            column_ = 0;
            if (row_ == 0 || row_ > maxSheetRows) {
                return fail("a row numbered " + std::string(number.value_or("")));
            }
            return true;
        }

        // Of a <c>: its attributes r, t and s, and the text of its <v> and of its <is>.
        bool addCell(std::optional<std::string_view> reference,
                     std::optional<std::string_view> type, std::optional<std::string_view> style,
                     std::string_view value, std::string_view inlineText) {
            std::optional<Reference> place;
            if (reference) {
                place = referenceOf(*reference);
                if (!place || place->row == 0) {
                    return fail("a cell at " + std::string(*reference));
                }
            }
            const std::uint32_t row = place ? place->row : std::max<std::uint32_t>(row_, 1);
            const std::uint32_t column = place ? place->column : column_;
            if (column >= maxSheetColumns) {
                return fail("a cell past the last column");
            }
            column_ = column + 1;
            row_ = row;
            std::string& text = text_;
            text.clear();
            switch (cellTypeOf(type)) {
                case CellType::shared: {
                    std::size_t index = 0;
                    const bool digits = !value.empty() && value.size() < 10 &&
                                        std::all_of(value.begin(), value.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
                    for (std::size_t k = 0; digits && k < value.size(); ++k) {
                        index = index * 10 + static_cast<std::size_t>(value[k] - '0');
                    }
                    const std::optional<std::string_view> shared =
                        digits ? strings_.at(index) : std::nullopt;
                    if (!shared) {
                        return fail("a cell of shared string " + std::string(value) +
                                    ", which is not there");
                    }
                    return rows_.add(row, column, *shared, package_);
                }
                case CellType::inlineString:
                    return rows_.add(row, column, inlineText, package_);
                case CellType::text:
                    appendUnescaped(value, text);
                    break;
                case CellType::boolean:
                    text = value.empty() ? "" : value == "0" ? "FALSE" : "TRUE";
                    break;
                case CellType::number:
                    number_.assign(value);
                    if (const std::optional<double> number = numberOf(number_)) {
                        const std::uint64_t format = style ? XmlReader::numberOf(*style, 0) : 0;
                        const std::string_view code = format < formats_.size()
                                                          ? std::string_view(formats_[format])
                                                          : "General";
                        text = formatNumber(*number, code, date1904_);
                    } else {
                        text = value;
                    }
                    break;
            }
            return rows_.add(row, column, text, package_);
        }

      private:
        bool fail(const std::string& what) {
            package_.fail(OfficeProblem::damaged, part_ + ": " + what);
            return false;
        }

        Package package_;
        const std::string& part_;
        StringsBeside& strings_;
        const std::vector<std::string>& formats_;
        bool date1904_;
        CellTarget& rows_;
        std::uint32_t row_ = 0;     // the row read
        std::uint32_t column_ = 0;  // the column of the next cell without a reference
        std::string text_;          // room for a cell's text
        std::string number_;        // room for a number's text, which strtod reads to its end
    };

    Package& package_;
    StringsBeside& strings_;
    // The stage's, apart from the reading's on lines of the cache of their own.
    alignas(cacheLine) CellMaker maker_;
    std::atomic<bool> stopped_ = false;
    // The cells read since the last piece handed over.
    alignas(cacheLine) std::string piece_;
    alignas(cacheLine) BytePieceStage stage_;  // last: it starts once the rest is ready
};

// The XML of a sheet, its cells handed to cells.
class SheetReader {
  public:
    SheetReader(Package& package, const std::string& part, SheetCells& cells)
        : package_(package), part_(part), cells_(cells) {}

    bool read(XmlReader& xml) {
        bool inValue = false;
        // Where rows may follow, those written plainly are read by hand.
        bool rowsNext = false;
        for (;;) {
            if (rowsNext) {
                readPlainRows(xml);
            }
            if (cells_.stopped()) {
                return cells_.finish();
            }
            const Token token = xml.next();
            if (token == Token::done) {
                break;
            }
            if (token == Token::failed) {
                return package_.damaged(part_, xml), false;
            }
            const std::string_view name = xml.name();
            // Spaces between rows keep the place.
            rowsNext = token == Token::text  ? rowsNext
                       : token == Token::end ? name == "row"
                                             : name == "sheetData";
            if (token == Token::text) {
                if (inValue) {
                    value_ += xml.text();
                }
            } else if (token == Token::end) {
                inValue = false;
                if (name == "c") {
                    cells_.addCell(attribute(0), attribute(1), attribute(2), value_, inlineText_);
                }
            } else if (name == "row") {
                cells_.startRow(xml.attribute("r"));
            } else if (name == "c") {
                // Kept until the cell ends, in room kept from one cell to the next.
                for (std::size_t i = 0; i < 3; ++i) {
                    const std::optional<std::string_view> value =
                        xml.attribute(std::array{"r", "t", "s"}[i]);
                    attributes_[i].first = value.has_value();
                    attributes_[i].second = value.value_or("");
                }
                value_.clear();
                inlineText_.clear();
                if (const std::optional<std::string_view> value = xml.plainElement("v")) {
                    value_ = *value;
                }
            } else if (name == "v") {
                inValue = true;
            } else if (name == "is") {
                inlineText_.clear();
                if (!readStringItem(xml, inlineText_, text_, piece_)) {
                    return package_.damaged(part_, xml), false;
                }
            }
        }
        return cells_.finish();
    }

  private:
    // The rows that follow, as far as each is written plainly and held whole.
    void readPlainRows(XmlReader& xml) {
        for (std::size_t length; (length = readPlainRow(xml.held(), plain_)) > 0;) {
            cells_.startRow(plain_.number);
            for (const PlainCell& cell : plain_.cells()) {
                cells_.addCell(cell.reference, cell.type, cell.style, cell.value, {});
            }
            xml.pass(length);
        }
    }

    // The attribute r, t or s of the cell read token by token, as it began.
    std::optional<std::string_view> attribute(std::size_t i) const {
        return attributes_[i].first ? std::optional<std::string_view>(attributes_[i].second)
                                    : std::nullopt;
    }

    Package& package_;
    const std::string& part_;
    SheetCells& cells_;
    std::array<std::pair<bool, std::string>, 3> attributes_;  // whether there, and its value
    std::string value_;                                       // of the cell's <v>
    std::string inlineText_;                                  // of the cell's <is>, in UTF-8
    PlainRow plain_;                                          // room for the rows read by hand
    std::string text_;  // room for the string items of inline strings
    std::string piece_;
};

}  // namespace

std::optional<OfficeDocument> readWorkbook(Package& package, const std::string& part,
                                           OfficeRows* rows) {
    const std::optional<std::string> content = package.part(part);
    if (!content) {
        return package.fail(OfficeProblem::damaged, part + " is missing");
    }
    const std::optional<Workbook> workbook = readWorkbookPart(package, part, *content);
    const auto relationships = relationshipsOf(package, part);
    if (!workbook || !relationships) {
        return std::nullopt;
    }
    const Sheet& sheet = workbook->sheets[workbook->active];
    const Relationship* sheetPart = nullptr;
    for (const Relationship& relationship : *relationships) {
        if (relationship.id == sheet.id) {
            sheetPart = &relationship;
        }
    }
    if (sheetPart == nullptr) {
        return package.fail(OfficeProblem::damaged,
                            part + ": sheet " + sheet.name + " has no part");
    }
    const Relationship* shared = relationshipOf(*relationships, "sharedStrings");
    std::optional<ZipStream> sharedStream;
    if (shared != nullptr) {
        sharedStream = package.partStream(shared->target);
        if (package.problem() != OfficeProblem::none) {
            return std::nullopt;
        }
    }
    // A workbook without shared strings, or whose part is not there, has none.
    StringsBeside strings(package, shared != nullptr ? shared->target : "",
                          std::move(sharedStream));
    std::vector<std::string> formats;
    if (const Relationship* styles = relationshipOf(*relationships, "styles")) {
        auto read = readStyles(package, styles->target);
        if (!read) {
            return std::nullopt;
        }
        formats = std::move(*read);
    }
    const std::unique_ptr<PartXml> sheetContent = package.partXml(sheetPart->target);
    if (!sheetContent) {
        return package.fail(OfficeProblem::damaged, sheetPart->target + " is missing");
    }
    OfficeDocument document;
    document.format = OfficeFormat::excel;
    document.sheet = sheet.name;
    RowsBuilder kept(document);
    // Rows handed on are made beside the reading of the sheet's XML.
    std::optional<CellsBeside> beside;
    if (rows != nullptr) {
        rows->expect(sheetContent->size());
        beside.emplace(*rows);
    }
    CellTarget& cells = beside ? static_cast<CellTarget&>(*beside) : kept;
    SheetCells sheetCells(package, sheetPart->target, strings, formats, workbook->date1904, cells);
    SheetReader reader(package, sheetPart->target, sheetCells);
    if (!reader.read(sheetContent->xml())) {
        if (beside && beside->unordered()) {
            package.markUnordered();
        }
        return std::nullopt;
    }
    // The strings no cell names are read too: a part damaged anywhere is refused.
    if (auto problem = strings.settle()) {
        return package.fail(problem->first, std::move(problem->second));
    }
    return document;
}

}  // namespace ce
