// Text that a program garbled on the way: HTML entities that a web application's export left
// in place of characters, and Hebrew in UTF-8 read as Windows-1255 and saved again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ce {

// An HTML entity in a text, from its ampersand.
struct Entity {
    std::size_t length;  // of the entity, and of the entities of a doubly encoded one
    char32_t ch;         // the character it stands for
};

// The entity that begins at text[at], an ampersand: named (&quot; &amp; &apos; &lt; &gt;
// &nbsp;) or numeric (&#39; &#x27;). An entity of an ampersand followed by the rest of another
// (&amp;quot;), as text encoded twice has it, stands for what that one stands for. Nothing for
// an entity of a letter, a digit, '#' or ';', which would make a new entity of what follows.
std::optional<Entity> entityAt(std::u32string_view text, std::size_t at);

// text with each entity in it decoded, appended to out; how many there were, with nothing
// appended when there were none.
std::size_t decodeEntities(std::u32string_view text, std::u32string& out);

// A line of Hebrew in UTF-8 read as Windows-1255 and saved again: each letter became ׳
// (U+05F3, the byte D7) and the character of its second byte.
struct GarbledLine {
    std::size_t at;  // the first such ׳
    // The line as it was: its characters in Windows-1255, read as UTF-8; nothing when those
    // bytes are no valid UTF-8, or hold no Hebrew letter, so that the line is left as it is.
    std::optional<std::u32string> restored;
};

// Whether line is garbled so; read back again as long as the result is garbled so too.
std::optional<GarbledLine> garbledLine(std::u32string_view line);

}  // namespace ce
