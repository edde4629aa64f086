#pragma once
// The shipped unit catalogue: a readable text file turned into the unit database at build
// time. The file's header documents the format. Qt-free; used by the build tool and tests.

#include "ExactNumber.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace metrivo::catalogue {

struct UnitDef {
    std::string Name;
    std::string Definition; // the number as written: "1000", "1/3", "0.45359237", "π/180"
    std::string Reference;  // the unit it is defined against (itself for the base unit)
    std::string Source;
    std::string Notes;
    // Other names and symbols users search by (公里, km, ...), in the order written.
    std::vector<std::string> Aliases;
    int Line = 0;
    // Base units per one of this unit: the double nearest to the exact product of the
    // definitions along the reference chain.
    double Factor = 0;
    // That exact product in lowest terms, e.g. "201168/125", "π/180", "1".
    std::string Exact;
    // The same value as the unit database stores it (table DWJQ).
    ExactFactor ExactValue;
    // How a value of this unit maps onto the base unit: Plain (value × ExactValue), Offset
    // (value × ExactValue + Offset: every unit of a temperature scale, whose base 0 is
    // absolute zero) or Reciprocal (ExactValue ÷ value). Only a Plain unit has a JBBZ.
    exact::ScaleKind Kind = exact::ScaleKind::Plain;
    mpq_class Offset{0};

    exact::UnitScale Scale() const { return {Kind, ExactValue, Offset}; }
};

// A mixed list: units of one category an amount is written in together, largest first
// ("mixed: 市斤;市两;市钱").
struct MixedDef {
    std::vector<std::string> Units; // unit names, each larger than the next
    int Line = 0;
};

struct Category {
    std::string Name;
    int Line = 0;
    std::vector<UnitDef> Units;  // Units[0] is the base unit
    std::vector<MixedDef> Mixed; // in the order written
};

struct Catalogue {
    std::string Version; // the data-version row's text (a date, YYYY-MM-DD)
    std::vector<Category> Categories;
};

// A catalogue that breaks a rule; what() is "line N: <message>".
class CatalogueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    CatalogueError(int line, const std::string &message);
    // The line at fault; 0 when the error is not tied to one line.
    int Line() const { return line_; }

private:
    int line_ = 0;
};

// Parses the text and computes every unit's base factor in exact rational arithmetic
// (GMP; symbolic in π where a definition uses it), rounded once to the nearest double
// (MPFR); a chain of references costs one product per link. Throws CatalogueError on the first
// broken rule: a malformed line, a name that is empty, longer than 50 GBK bytes or repeated in its
// category (or a repeated category), a category without a base unit, a reference to an unknown unit
// or to a unit of another category, a definition cycle, a zero or negative definition, a factor
// outside the range of a normal double, a missing or malformed version line or one that is no date
// on the calendar (2023-02-31), an alias that is empty, too long, repeated in its category or
// equal to the name of a unit of its category, an offset or reciprocal definition that meets
// π, a category that would hold both a unit with an offset and a reciprocal unit, or a mixed
// list with fewer than two units, an unknown or repeated unit, units not in decreasing size,
// a list repeated in its category, or one in a category whose units are not plain factors.
Catalogue ParseCatalogue(std::string_view text);

} // namespace metrivo::catalogue
