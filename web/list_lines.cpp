#include "list_lines.h"

#include <algorithm>
#include <span>

#include "check/contract_check.h"
#include "reading/read_list.h"
#include "repair/repair_list.h"
#include "system/native_path.h"

namespace ce {

namespace {

constexpr std::size_t blockSize = std::size_t{256} << 10;

std::u32string_view endText(LineEnd end) {
    switch (end) {
        case LineEnd::lineFeed:
            return U"\n";
        case LineEnd::crLf:
            return U"\r\n";
        case LineEnd::carriageReturn:
            return U"\r";
        case LineEnd::none:
            break;
    }
    return U"";
}

// How many lines --fix makes of line: more than one where it puts line breaks in.
std::size_t linesMadeOf(std::u32string_view line) {
    std::size_t lines = 0;
    forEachEditorLine(repairList(line).text, [&](const EditorLine&) { ++lines; });
    return lines;
}

// How many lines the list at path has, as contract-check counts them.
std::uint64_t lineCount(const std::string& path) {
    std::uint64_t count = 0;
    EditorLines lines([&](const EditorLine&) { ++count; });
    ListFile list;
    if (list.open(path) && list.read([&](std::u32string_view piece) { lines.add(piece); })) {
        lines.finish();
    }
    return count;
}

// Whether two lists read as the same characters, to the end.
bool sameText(ListLines& one, ListLines& other) {
    std::u32string_view left;   // of one's piece, not yet compared
    std::u32string_view right;  // of other's
    bool oneEnded = false;
    bool otherEnded = false;
    for (;;) {
        while (left.empty() && !oneEnded) {
            const std::optional<std::u32string_view> piece = one.nextPiece();
            oneEnded = !piece;
            left = piece.value_or(std::u32string_view());
        }
        while (right.empty() && !otherEnded) {
            const std::optional<std::u32string_view> piece = other.nextPiece();
            otherEnded = !piece;
            right = piece.value_or(std::u32string_view());
        }
        if (left.empty() || right.empty()) {
            return left.empty() && right.empty();
        }
        const std::size_t both = std::min(left.size(), right.size());
        if (left.substr(0, both) != right.substr(0, both)) {
            return false;
        }
        left.remove_prefix(both);
        right.remove_prefix(both);
    }
}

}  // namespace

bool ListLines::open(const std::string& path, std::optional<Encoding> known) {
    // The encoding as contract-check finds it, which for UTF-8 takes a read of every byte.
    ListFile list;
    if (!list.open(path, {known}) || !list.encoding()) {
        return false;
    }
    // An Office file's text is made as it is opened.
    if (list.office()) {
        officeList_ = list.office();
        office_.emplace();
        list.read([&](std::u32string_view piece) { *office_ += piece; });
        ended_ = false;
        splitEnded_ = false;
        return true;
    }
    in_.open(nativePath(path), std::ios::binary);
    unsigned char start[3] = {};
    in_.read(reinterpret_cast<char*>(start), sizeof start);
    const Mark mark =
        markOf(std::span<const unsigned char>(start, static_cast<std::size_t>(in_.gcount())));
    in_.clear();
    in_.seekg(mark.encoding == *list.encoding() ? static_cast<std::streamoff>(mark.size) : 0);
    decoder_.emplace(*list.encoding());
    ended_ = !in_;
    splitEnded_ = ended_;
    return !ended_;
}

std::optional<std::u32string_view> ListLines::nextPiece() {
    if (ended_) {
        return std::nullopt;
    }
    if (office_) {
        ended_ = true;
        text_ = std::move(*office_);
        office_.reset();
        return text_;
    }
    block_.resize(blockSize);
    in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
    block_.resize(static_cast<std::size_t>(in_.gcount()));
    text_.clear();
    if (!block_.empty()) {
        decoder_->add({reinterpret_cast<const unsigned char*>(block_.data()), block_.size()},
                      text_);
    } else {
        decoder_->finish(text_);
        ended_ = true;
    }
    return text_;
}

std::optional<ListLine> ListLines::next() {
    while (lines_.empty() && !splitEnded_) {
        if (const std::optional<std::u32string_view> piece = nextPiece()) {
            split_.add(*piece);
        } else {
            split_.finish();
            splitEnded_ = true;
        }
    }
    if (lines_.empty()) {
        return std::nullopt;
    }
    ListLine line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

std::map<std::uint64_t, std::u32string> linesOf(const std::string& path,
                                                const std::set<std::uint64_t>& wanted,
                                                std::optional<Encoding> known) {
    std::map<std::uint64_t, std::u32string> found;
    ListLines lines;
    if (wanted.empty() || !lines.open(path, known)) {
        return found;
    }
    std::uint64_t number = 0;
    for (std::optional<ListLine> line; number < *wanted.rbegin() && (line = lines.next());) {
        if (wanted.contains(++number)) {
            found.emplace(number, std::move(line->content));
        }
    }
    return found;
}

ChangedLines changedLines(const std::string& listPath, const std::string& repairedPath,
                          std::size_t most, Language language) {
    ChangedLines changed;
    // Many lists need nothing but another encoding, which the same text shows in one read of
    // each, before any line is cut out of it.
    if (ListLines before, after;
        !before.open(listPath) || !after.open(repairedPath) || sameText(before, after)) {
        return changed;
    }
    ListLines before;
    ListLines after;
    if (!before.open(listPath) || !after.open(repairedPath)) {
        return changed;
    }
    // The lines --fix put in, beyond one for each line of the list. Once they are all found,
    // no more lines need their repair to be counted, which makes a list of many changed lines
    // quick to compare.
    const std::uint64_t listLines = lineCount(listPath);
    std::uint64_t linesPut = std::max(lineCount(repairedPath), listLines) - listLines;
    for (std::uint64_t number = 1;; ++number) {
        const std::optional<ListLine> old = before.next();
        const std::optional<ListLine> now = after.next();
        if (!old && !now) {
            return changed;
        }
        ListLine was = old.value_or(ListLine{});
        ListLine is = now.value_or(ListLine{});
        // A line --fix broke is shown beside all the lines it became.
        if (linesPut > 0 && was.content != is.content) {
            for (std::size_t more = linesMadeOf(was.content); more > 1 && linesPut > 0;
                 --more, --linesPut) {
                const ListLine next = after.next().value_or(ListLine{});
                is.content += endText(is.end);
                is.content += next.content;
                is.end = next.end;
            }
        }
        // A line end that changed (a carriage return alone made CR LF) is shown too.
        if (was.end != is.end) {
            was.content += endText(was.end);
            is.content += endText(is.end);
        }
        if (was.content != is.content && ++changed.count <= most) {
            changed.first.push_back(
                {number,
                 before.office() ? officePlaceIn(*before.office(), number, 1, language) : "",
                 std::move(was.content), std::move(is.content)});
        }
    }
}

}  // namespace ce
