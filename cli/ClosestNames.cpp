#include "ClosestNames.h"

#include <algorithm>
#include <numeric>

namespace metrivo::cli {

namespace {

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

std::size_t Distance(const std::u32string &a, const std::u32string &b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::size_t EditDistance(std::string_view a, std::string_view b) {
    return Distance(CodePoints(a), CodePoints(b));
}

std::vector<std::string> ClosestNames(std::string_view typed,
                                      const std::vector<std::string_view> &names,
                                      std::size_t count) {
    const std::u32string target = CodePoints(typed);
    struct Scored {
        std::size_t distance;
        std::size_t order;
        std::string_view name;
    };
    std::vector<Scored> scored;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::u32string candidate = CodePoints(names[i]);
        const std::size_t distance = Distance(target, candidate);
        if (2 * distance <= std::max(target.size(), candidate.size()))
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
