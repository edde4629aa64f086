#pragma once
// The shipped unit catalogue: a readable text file turned into the unit database at build
// time. The file's header documents the format. Qt-free; used by the build tool and tests.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace metrivo::catalogue {

struct UnitDef {
    std::string Name;
    std::string Definition; // the number as written: "1000", "1/3", "0.45359237"
    std::string Reference;  // the unit it is defined against (itself for the base unit)
    std::string Source;
    std::string Notes;
    int Line = 0;
    double Factor = 0; // base units per one of this unit, from the chain of definitions
};

struct Category {
    std::string Name;
    int Line = 0;
    std::vector<UnitDef> Units; // Units[0] is the base unit
};

struct Catalogue {
    std::string Version; // the data-version row's text
    std::vector<Category> Categories;
};

// A catalogue that breaks a rule; what() names the line.
class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the text and computes every unit's base factor. Throws CatalogueError on the
// first broken rule.
Catalogue ParseCatalogue(std::string_view text);

} // namespace metrivo::catalogue
