// The promise of the Office readers, checked for any input: no crash, and what they read is
// well formed, whatever the bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ce::test {

// Reads input as an Office file, and as the parts of a package that it describes (its first
// byte the kind, then the parts, each ended by a line "--"), and input as XML. Returns what
// did not hold, or nothing when everything did: the rows numbered from 1 and in order, their
// cells in order, none empty, a problem with a detail and no rows, and the lines contract-check
// makes of the rows each with its place.
std::optional<std::string> checkOfficeReading(std::string_view input);

// Reads document as XML whole, and as it comes a few bytes at a time: nothing when the tokens
// are the same, or both find it is not UTF-8; else what differs.
std::optional<std::string> checkXmlPieces(std::string_view document);

// Reads by hand each row and each string item that begins somewhere in document, and what is
// read so against what the XML reader reads of the same bytes: nothing when every one read by
// hand is read the same by the reader; else what differs.
std::optional<std::string> checkPlainReading(std::string_view document);

}  // namespace ce::test
