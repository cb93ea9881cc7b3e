/*
 * Finds the nearest candidate by edit distance and words it as a hint. ClosestName lowers both
 * sides before comparing, because EditDistance itself is case-sensitive; the name returned keeps
 * its own spelling.
 */
#include "platform/core/Spelling.h"

#include <algorithm>
#include <cctype>

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values, hence the unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

size_t EditDistance(std::string_view a, std::string_view b) {
    // One row of the distance table is enough: before its update row[j] still holds the value from
    // the row above, and diagonal the one above and to the left.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string ClosestName(std::string_view typed, const std::vector<std::string_view>& candidates) {
    if (typed.empty()) return {};
    const std::string lowered = Lower(typed);
    std::string_view best;
    size_t bestDistance = 0;
    for (std::string_view c : candidates) {
        size_t d = EditDistance(lowered, Lower(c));
        if (best.empty() || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    // "rop" may differ from "rope" by one edit.
    const size_t allowed = typed.size() <= 4 ? 1 : 2;
    return !best.empty() && bestDistance <= allowed ? std::string(best) : std::string();
}

std::string DidYouMean(std::string_view typed, const std::vector<std::string_view>& candidates) {
    std::string hint = ClosestName(typed, candidates);
    return hint.empty() ? std::string() : "; did you mean " + hint + "?";
}
