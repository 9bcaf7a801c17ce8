#include "check/repair_list.h"

#include <array>

#include "check/look_alikes.h"

namespace ce {

RepairedText repairList(std::u32string_view text) {
    std::array<std::uint64_t, lookAlikes.size()> counts{};
    RepairedText repaired;
    repaired.text.reserve(text.size());
    for (const char32_t c : text) {
        // Most characters are in the table, which holds no look-alike.
        if (c <= 0xFFFF && codeOf(static_cast<char16_t>(c)) != unmappedCode) {
            repaired.text += c;
            continue;
        }
        const LookAlike* known = findLookAlike(c);
        if (!known) {
            repaired.text += c;
            continue;
        }
        ++counts[static_cast<std::size_t>(known - lookAlikes.data())];
        if (known->replacement != removed) {
            repaired.text += known->replacement;
        }
    }
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] > 0) {
            repaired.repairs.push_back({lookAlikes[i].ch, counts[i]});
        }
    }
    return repaired;
}

}  // namespace ce
