// Calc's .ods and Writer's .odt, whose text is all in content.xml: the rows of a sheet's
// table, or the paragraphs and table rows of a document.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "office/formats.h"
#include "office/number_format.h"

namespace ce {

namespace {

using Token = XmlReader::Token;

// Elements whose text is not the paragraph's: notes, comments, the text above ruby, drawings
// and frames, and the record of deleted text.
constexpr std::array<std::string_view, 17> hidden = {
    "note",    "annotation", "ruby-text", "tracked-changes", "frame", "custom-shape",
    "rect",    "line",       "polyline",  "polygon",         "path",  "circle",
    "ellipse", "connector",  "caption",   "measure",         "shapes"};

bool isHidden(std::string_view name) {
    return std::find(hidden.begin(), hidden.end(), name) != hidden.end();
}

// How many times a row or cell repeats, or how many spaces a <text:s> stands for.
std::uint32_t repeatOf(const XmlReader& xml, std::string_view attribute) {
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(xml.number(attribute, 1), 1));
}

// The name of the table Calc last showed, from settings.xml; empty when it names none.
std::optional<std::string> activeTable(Package& package) {
    const std::optional<std::string> content = package.part("settings.xml");
    if (!content) {
        return package.problem() == OfficeProblem::none ? std::optional<std::string>("")
                                                        : std::nullopt;
    }
    XmlReader xml(*content);
    bool inActive = false;
    std::string name;
    for (Token token = xml.next(); token != Token::done; token = xml.next()) {
        if (token == Token::failed) {
            return package.damaged("settings.xml", xml);
        }
        if (token == Token::start && xml.name() == "config-item") {
            inActive = xml.attribute("name") == "ActiveTable";
        } else if (token == Token::text && inActive) {
            name += xml.text();
        } else if (token == Token::end && inActive) {
            return name;
        }
    }
    return name;
}

// Whether the manifest says content.xml is encrypted: a file saved with a password.
std::optional<bool> isEncrypted(Package& package) {
    constexpr std::string_view part = "META-INF/manifest.xml";
    const std::optional<std::string> content = package.part(part);
    if (!content) {
        return package.problem() == OfficeProblem::none ? std::optional<bool>(false) : std::nullopt;
    }
    XmlReader xml(*content);
    for (Token token = xml.next(); token != Token::done; token = xml.next()) {
        if (token == Token::failed) {
            return package.damaged(part, xml);
        }
        if (token == Token::start && xml.name() == "encryption-data") {
            return true;
        }
    }
    return false;
}

// The text of a paragraph as ODF reads it: each run of spaces, tabs and line ends written
// in it is one space, and none at its start or end; <text:s>, <text:tab> and
// <text:line-break> are kept as they are.
class CollapsedText {
  public:
    void start(std::string& text) {
        text_ = &text;
        begin_ = text.size();
        spaceLast_ = false;
    }

    void written(std::string_view raw) {
        for (const char c : raw) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                if (!spaceLast_ && text_->size() > begin_) {
                    *text_ += ' ';
                    spaceLast_ = true;
                }
            } else {
                *text_ += c;
                spaceLast_ = false;
            }
        }
    }

    void kept(std::string_view text) {
        *text_ += text;
        spaceLast_ = false;
    }

    void end() {
        if (spaceLast_) {
            text_->pop_back();
        }
    }

  private:
    std::string* text_ = nullptr;
    std::size_t begin_ = 0;
    bool spaceLast_ = false;  // a space that stands for written ones, which the next join
};

// The text of a cell with no paragraph, from the value it holds.
std::string valueText(const XmlReader& xml) {
    const std::string_view type = xml.attribute("value-type").value_or("");
    if (type == "float" || type == "percentage" || type == "currency") {
        return generalNumber(
            std::strtod(std::string(xml.attribute("value").value_or("0")).c_str(), nullptr));
    }
    for (const std::string_view attribute :
         {"date-value", "time-value", "boolean-value", "string-value"}) {
        if (auto value = xml.attribute(attribute)) {
            return std::string(*value);
        }
    }
    return "";
}

class ContentReader {
  public:
    ContentReader(Package& package, OfficeDocument& document)
        : package_(package), document_(document), rows_(document) {}

    // Reads content; in a spreadsheet the table named wanted, or the first where it is
    // empty. False when the package has a problem, or wanted is not there (found()).
    bool read(const std::string& content, const std::string& wanted);
    bool found() const { return found_; }

  private:
    bool start(const XmlReader& xml);
    bool end(std::string_view name);

    Package& package_;
    OfficeDocument& document_;
    DocumentRows rows_;
    CollapsedText paragraph_;
    std::size_t depth_ = 0;         // elements open
    std::size_t bodyDepth_ = 0;     // of <office:body>'s child, once open
    std::size_t hiddenDepth_ = 0;   // hidden elements open
    std::size_t skippedDepth_ = 0;  // the depth of a table not read, while in it
    std::size_t tables_ = 0;        // tables open that are read
    bool sheet_ = false;
    bool found_ = false;
    std::string wanted_;
    std::string cellValue_;  // of the cell open, for when it has no paragraph
    bool cellHasParagraph_ = false;
    std::uint32_t cellColumns_ = 1;
    std::uint32_t rowRepeat_ = 1;
};

bool ContentReader::read(const std::string& content, const std::string& wanted) {
    wanted_ = wanted;
    XmlReader xml(content);
    for (Token token = xml.next(); token != Token::done; token = xml.next()) {
        if (token == Token::failed) {
            return package_.damaged("content.xml", xml), false;
        }
        if (token == Token::start) {
            ++depth_;
            if (!start(xml)) {
                return false;
            }
        } else if (token == Token::end) {
            if (!end(xml.name())) {
                return false;
            }
            --depth_;
        } else if (rows_.inParagraph() && hiddenDepth_ == 0 && skippedDepth_ == 0) {
            paragraph_.written(xml.text());
        }
    }
    if (bodyDepth_ == 0) {
        return package_.fail(OfficeProblem::otherFormat, "content.xml has no body"), false;
    }
    rows_.finish();
    return found_ || !sheet_;
}

bool ContentReader::start(const XmlReader& xml) {
    const std::string_view name = xml.name();
    if (bodyDepth_ == 0) {
        if (name == "body") {
            bodyDepth_ = depth_ + 1;
        }
        return true;
    }
    if (depth_ == bodyDepth_) {
        // The kind of document is the body's child.
        if (name == "spreadsheet") {
            sheet_ = true;
            document_.format = OfficeFormat::calc;
        } else if (name == "text") {
            document_.format = OfficeFormat::writer;
        } else {
            return package_.fail(OfficeProblem::otherFormat,
                                 "content.xml holds a " + std::string(name)),
                   false;
        }
        return true;
    }
    if (skippedDepth_ > 0 || hiddenDepth_ > 0) {
        hiddenDepth_ += hiddenDepth_ > 0 && isHidden(name);
        return true;
    }
    if (isHidden(name)) {
        hiddenDepth_ = 1;
        return true;
    }
    if (name == "table") {
        if (sheet_ && tables_ == 0) {
            // A sheet's table: the one wanted, or the first.
            const std::string tableName(xml.attribute("name").value_or(""));
            if (found_ || (!wanted_.empty() && tableName != wanted_)) {
                skippedDepth_ = depth_;
                return true;
            }
            found_ = true;
            document_.sheet = tableName;
        }
        ++tables_;
        rows_.startTable();
    } else if (name == "table-row" && tables_ == 1) {
        rowRepeat_ = repeatOf(xml, "number-rows-repeated");
        rows_.startRow();
    } else if ((name == "table-cell" || name == "covered-table-cell") && tables_ == 1) {
        cellColumns_ = repeatOf(xml, "number-columns-repeated");
        cellValue_ = valueText(xml);
        cellHasParagraph_ = false;
        rows_.startCell();
    } else if (name == "p" || name == "h") {
        cellHasParagraph_ = true;
        rows_.startParagraph();
        paragraph_.start(rows_.text());
    } else if (rows_.inParagraph()) {
        if (name == "s") {
            paragraph_.kept(std::string(repeatOf(xml, "c"), ' '));
        } else if (name == "tab") {
            paragraph_.kept("\t");
        } else if (name == "line-break") {
            paragraph_.kept("\n");
        }
    }
    return true;
}

bool ContentReader::end(std::string_view name) {
    if (skippedDepth_ > 0) {
        if (depth_ == skippedDepth_) {
            skippedDepth_ = 0;
        }
        return true;
    }
    if (hiddenDepth_ > 0) {
        hiddenDepth_ -= isHidden(name);
        return true;
    }
    if (name == "table" && tables_ > 0) {
        --tables_;
        rows_.endTable();
    } else if (name == "table-row" && tables_ == 1) {
        return rows_.endRow(package_, rowRepeat_);
    } else if ((name == "table-cell" || name == "covered-table-cell") && tables_ == 1) {
        if (!cellHasParagraph_) {
            rows_.text() = cellValue_;
        }
        rows_.endCell(cellColumns_);
    } else if ((name == "p" || name == "h") && rows_.inParagraph()) {
        paragraph_.end();
        return rows_.endParagraph(package_);
    }
    return true;
}

}  // namespace

std::optional<OfficeDocument> readOpenDocument(Package& package) {
    const std::optional<bool> encrypted = isEncrypted(package);
    if (!encrypted) {
        return std::nullopt;
    }
    if (*encrypted) {
        return package.fail(OfficeProblem::encrypted, "content.xml is encrypted");
    }
    const std::optional<std::string> content = package.part("content.xml");
    if (!content) {
        return package.fail(OfficeProblem::damaged, "content.xml is missing");
    }
    const std::optional<std::string> active = activeTable(package);
    if (!active) {
        return std::nullopt;
    }
    OfficeDocument document;
    ContentReader reader(package, document);
    if (reader.read(*content, *active)) {
        return document;
    }
    if (package.problem() != OfficeProblem::none) {
        return std::nullopt;
    }
    // The table the settings name is not there, or there is none: the first, if any.
    document = OfficeDocument{};
    ContentReader first(package, document);
    if (!first.read(*content, "") && package.problem() != OfficeProblem::none) {
        return std::nullopt;
    }
    return document;
}

}  // namespace ce
