#include "ClosestNames.h"

#include <algorithm>

namespace metrivo::cli {

namespace {

// A code point takes at most this many bytes of UTF-8.
constexpr std::size_t kMaxBytesPerPoint = 4;

// Code points of a UTF-8 text; a malformed byte stands for itself.
std::u32string CodePoints(std::string_view text) {
    std::u32string points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80       ? 1
                                   : lead >> 5 == 6  ? 2
                                   : lead >> 4 == 14 ? 3
                                   : lead >> 3 == 30 ? 4
                                                     : 1;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        std::size_t taken = 1;
        for (; taken < length && i + taken < text.size(); ++taken) {
            const auto next = static_cast<unsigned char>(text[i + taken]);
            if (next >> 6 != 2)
                break;
            point = point << 6 | (next & 0x3F);
        }
        if (taken != length)
            point = lead, taken = 1;
        points.push_back(point);
        i += taken;
    }
    return points;
}

// The edit distance of a and b when it is at most `bound`, else bound + 1. Only the band
// of cells within `bound` of the diagonal is filled, and the work ends at the first row
// whose every cell exceeds the bound: at most (2 bound + 1) cells a row.
std::size_t BoundedDistance(const std::u32string &a, const std::u32string &b, std::size_t bound,
                            std::vector<std::size_t> &row) {
    const std::size_t over = bound + 1;
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > bound)
        return over;
    row.assign(b.size() + 1, over);
    for (std::size_t j = 0; j <= std::min(b.size(), bound); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        const std::size_t low = i > bound ? i - bound : 1;
        const std::size_t high = std::min(b.size(), i + bound);
        std::size_t diagonal = row[low - 1];
        row[low - 1] = low == 1 ? std::min(i, over) : over; // left of the band: beyond it
        std::size_t rowLeast = row[low - 1];
        for (std::size_t j = low; j <= high; ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1]), over});
            diagonal = above;
            rowLeast = std::min(rowLeast, row[j]);
        }
        if (rowLeast > bound)
            return over;
    }
    return std::min(row[b.size()], over);
}

} // namespace

std::size_t EditDistance(std::string_view a, std::string_view b) {
    const std::u32string x = CodePoints(a);
    const std::u32string y = CodePoints(b);
    std::vector<std::size_t> row;
    return BoundedDistance(x, y, std::max(x.size(), y.size()), row);
}

std::vector<std::string> ClosestNames(std::string_view typed,
                                      const std::vector<std::string_view> &names,
                                      std::size_t count) {
    std::vector<std::u32string> candidates;
    candidates.reserve(names.size());
    std::size_t longest = 0;
    for (const std::string_view name : names) {
        candidates.push_back(CodePoints(name));
        longest = std::max(longest, candidates.back().size());
    }
    // Beyond twice the longest name every distance is more than half the typed length.
    if (typed.size() > 2 * longest * kMaxBytesPerPoint)
        return {};
    const std::u32string target = CodePoints(typed);
    if (target.size() > 2 * longest)
        return {};
    struct Scored {
        std::size_t distance;
        std::size_t order;
        std::string_view name;
    };
    std::vector<Scored> scored;
    std::vector<std::size_t> row;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t bound = std::max(target.size(), candidates[i].size()) / 2;
        const std::size_t distance = BoundedDistance(target, candidates[i], bound, row);
        if (distance <= bound)
            scored.push_back({distance, i, names[i]});
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored &x, const Scored &y) { return x.distance < y.distance; });
    std::vector<std::string> closest;
    for (const Scored &s : scored) {
        if (closest.size() == count)
            break;
        if (std::find(closest.begin(), closest.end(), s.name) == closest.end())
            closest.emplace_back(s.name);
    }
    return closest;
}

} // namespace metrivo::cli
