// The XML of a workbook's sheet and shared strings. Most of it is written the same plain way,
// row after row and item after item: that is read by hand, many times faster than token by
// token, and whatever is written otherwise is left to the XML reader.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "office/xml.h"

namespace ce {

// Appends text to out with ST_Xstring's escapes resolved, which Excel writes for characters
// XML cannot hold: _x000D_ is a carriage return, and _x005F_ an underscore.
void appendUnescaped(std::string_view text, std::string& out);

// Appends to out the text of a string item, <si> or <is>, as the reader stands on its start,
// in UTF-8: its <t>s, of rich text its runs' <t>s joined, without the phonetic guides of
// <rPh>; false when its XML is broken. text and piece are room to work in, kept from one
// item to the next.
bool readStringItem(XmlReader& xml, std::string& out, std::string& text, std::string& piece);

// A cell of a row read by hand: its attributes r, t and s, and the text of its <v>.
struct PlainCell {
    std::optional<std::string_view> reference;
    std::optional<std::string_view> type;
    std::optional<std::string_view> style;
    std::string_view value;
};

struct PlainRow {
    std::optional<std::string_view> number;  // its attribute r
    std::span<const PlainCell> cells() const { return {room.data(), size}; }

    // Its cells, in room kept from one row to the next.
    std::vector<PlainCell> room;
    std::size_t size = 0;
};

// Reads the <row> element that text begins with, when it is there whole and written plainly:
// each attribute a name and a value in double quotation marks after one space, with no
// references; in it, only cells; in each cell at most one <v>, of text with no reference and
// no carriage return. Returns the bytes it takes up, its fields in row (views of text); else
// 0, and the row's reading is the XML reader's. The fields are what the reader reads of the
// same bytes.
std::size_t readPlainRow(std::string_view text, PlainRow& row);

// Reads the <si> element that text begins with, when it is there whole and written plainly:
// <si><t>, or <si><t xml:space="preserve">, text with the five references or characters'
// numbers and no CDATA, then </t></si>. Appends its text to out as readStringItem would and
// returns the bytes it takes up; else 0, with out as it was, and the item's reading is the XML
// reader's. room is room to work in.
std::size_t readPlainItem(std::string_view text, std::string& out, std::string& room);

}  // namespace ce
