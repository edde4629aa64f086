/*
 * Checks that, within one category, each exact name or alias belongs to a single unit.
 * FindNameCollision walks the units in the order given and first rejects an alias equal to its own
 * unit's name. It then files every name and alias under its folded form and compares exact forms
 * only among those case variants. The first exact form shared with an earlier unit is reported
 * with the later unit's line.
 */
#include "NameCollisions.h"

#include "LikePattern.h"

#include <unordered_map>

namespace metrivo::names {

namespace {

std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char &c : folded)
        c = FoldAscii(c);
    return folded;
}

std::string Where(const UnitForms &unit) {
    return unit.Line > 0 ? " (line " + std::to_string(unit.Line) + ")" : std::string();
}

} // namespace

std::optional<NameCollision> FindNameCollision(std::string_view category,
                                               const std::vector<UnitForms> &units) {
    struct Owner {
        std::size_t unit;
        // Points into `units`, which stays unchanged for the whole call, so the pointer stays
        // valid.
        const std::string *form;
    };
    // Per folded form, the exact forms already seen and their units: every exact form is
    // kept once, so a lookup walks at most the case variants of one form.
    std::unordered_map<std::string, std::vector<Owner>> seen;
    for (std::size_t u = 0; u < units.size(); ++u) {
        const UnitForms &unit = units[u];
        for (const std::string &alias : unit.Aliases)
            if (alias == unit.Name)
                return NameCollision{unit.Line, "alias " + alias + " repeats the name of " +
                                                    unit.Name + " in category " +
                                                    std::string(category)};
        const auto check = [&](const std::string &form) -> std::optional<NameCollision> {
            auto &owners = seen[Folded(form)];
            for (const Owner &owner : owners)
                if (*owner.form == form) {
                    // A form repeated inside one unit ends this check without a second entry being
                    // stored.
                    if (owner.unit == u)
                        return std::nullopt; // the same unit twice: nothing to tell apart
                    const UnitForms &other = units[owner.unit];
                    return NameCollision{unit.Line, "\"" + form + "\" of " + unit.Name +
                                                        " is also a name or alias of " +
                                                        other.Name + Where(other) +
                                                        " in category " + std::string(category) +
                                                        " (even in its letter case)"};
                }
            // Only forms seen for the first time are stored, so each exact form appears once per
            // bucket.
            owners.push_back({u, &form});
            return std::nullopt;
        };
        if (auto collision = check(unit.Name))
            return collision;
        for (const std::string &alias : unit.Aliases)
            if (auto collision = check(alias))
                return collision;
    }
    return std::nullopt;
}

} // namespace metrivo::names
