// The catalogue rule for names after the letter-case fold: two units of a category may
// share a folded name or alias (MPa, mPa) only where their exact forms differ.

#include "NameCollisions.h"
#include "Catalogue.h"
#include "CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace metrivo;

namespace {

// One "[name]" section of the fixture, with the units listed under it in file order.
struct FixtureCategory {
    std::string Name;
    std::vector<names::UnitForms> Units;
};

// Strips only ASCII spaces, not tabs; a text of blanks only becomes empty. For example, " 千米, KM "
// becomes "千米, KM".
std::string Trim(const std::string &text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The categories of the fixture: "[name]", then "unit = ... | ... | ... | a, b".
std::vector<FixtureCategory> ReadFixture() {
    // The path comes from the build. A file that cannot be opened yields no lines, so the count
    // assertion fails instead of a category passing by accident.
    std::ifstream in(METRIVO_COLLISIONS_FIXTURE);
    std::vector<FixtureCategory> categories;
    std::string line;
    // number counts every line, skipped ones included, so each unit's Line is its line in the
    // file, which is what a collision reports.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Drops the first and last characters, taking a header such as "[accepted km]" to
            // "accepted km".
            categories.push_back({line.substr(1, line.size() - 2), {}});
            continue;
        }
        names::UnitForms unit;
        // The unit name is the text before '='. When there is no '=', npos keeps the whole line.
        unit.Name = Trim(line.substr(0, line.find('=')));
        unit.Line = number;
        std::vector<std::string> fields;
        // The whole line is split on '|', so field 0 still holds "unit = ..." and field 3 holds
        // the alias list. For example, "km = a | b | c | 千米, KM" gives the aliases "千米" and "KM".
        std::stringstream rest(line);
        for (std::string field; std::getline(rest, field, '|');)
            fields.push_back(field);
        if (fields.size() > 3) {
            std::stringstream aliases(fields[3]);
            for (std::string alias; std::getline(aliases, alias, ',');)
                unit.Aliases.push_back(Trim(alias));
        }
        categories.back().Units.push_back(unit);
    }
    return categories;
}

// A section whose name starts with "accepted" must pass. Any other section must fail, and the test
// expects the collision on its last unit's line, so each refused section lists its clashing unit
// last.
TEST(NameCollisions, FixtureCategoriesAreAcceptedOrRefusedAsNamed) {
    const auto categories = ReadFixture();
    ASSERT_EQ(categories.size(), 6u);
    for (const FixtureCategory &category : categories) {
        const bool accepted = category.Name.rfind("accepted", 0) == 0;
        const auto collision = names::FindNameCollision(category.Name, category.Units);
        EXPECT_EQ(!collision, accepted)
            << category.Name << ": " << (collision ? collision->Message : "");
        if (collision) {
            EXPECT_EQ(collision->Line, category.Units.back().Line) << category.Name;
        }
    }
}

// Over all six sections at once, one collision comes back, and its message must name both km and
// 千米.
TEST(NameCollisions, OneCallChecksEveryCategory) {
    const auto categories = ReadFixture();
    const auto collision = names::CheckAliasCollisions(categories);
    ASSERT_TRUE(collision);
    EXPECT_NE(collision->Message.find("km"), std::string::npos) << collision->Message;
    EXPECT_NE(collision->Message.find("千米"), std::string::npos) << collision->Message;
}

// The catalogue that ships must itself pass the rule the fixture exercises.
TEST(NameCollisions, ShippedCatalogueKeepsTheRule) {
    const auto collision = names::CheckAliasCollisions(test::ShippedCatalogue().Categories);
    EXPECT_FALSE(collision) << collision->Message;
}

} // namespace
