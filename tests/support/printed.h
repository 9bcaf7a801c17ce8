// A check's findings and a repair's notes as contract-check prints them, without the list's
// name, for tests that compare them whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/check_list.h"
#include "repair/repair_list.h"

namespace ce::test {

inline std::string printed(const Finding& f) {
    return std::to_string(f.line) + ":" + std::to_string(f.column) + ": " +
           (f.severity == Severity::error ? "error: " : "warning: ") + f.message + " [" +
           std::string(f.rule) + "]";
}

inline std::vector<std::string> printed(const Report& report) {
    std::vector<std::string> lines;
    for (const Finding& f : report.findings) {
        lines.push_back(printed(f));
    }
    return lines;
}

// The findings of a check of text, as the characters of a list in the encoder's encoding.
inline std::vector<std::string> findingsOf(std::u32string_view text) {
    return printed(checkText(text));
}

inline std::vector<std::string> notesOf(const RepairSummary& summary) {
    std::vector<std::string> notes;
    for (const RepairNote& note : summary.notes) {
        notes.push_back(std::to_string(note.line) + ":" + std::to_string(note.column) + ": " +
                        note.message);
    }
    return notes;
}

}  // namespace ce::test
