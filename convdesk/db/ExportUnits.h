#pragma once
// Writes units of a database as a file in the unit catalogue's own format (the header of
// units.catalogue), which the import and the catalogue build read back. Qt-free.
//
// Which units are the user's own: those whose category and name the shipped data does not
// hold. The shipped names come from the shipped database beside the program where the user
// works on a copy of it, else from the copy's record of the names the shipped data offered
// it (table GXJL). A shipped unit the user renamed counts as the user's; a shipped unit the
// user changed under its own name does not (export the whole catalogue to carry it). Where
// the program works on the shipped file itself and it carries no such record (the portable
// layout), nothing tells the user's units apart: that export is refused with the reason, and
// the whole catalogue or one category can be exported instead.
//
// Every unit is written with its exact definition against its reference unit where that
// unit stands before it in the file and both are known exactly, else against the category's
// base unit; a unit known only by its double gets that double's shortest decimal, which reads
// back as the same double. The base unit of a category comes first even when it is shipped,
// so that the file is complete on its own. The source column reads 用户, the version line
// carries the date of the export.
//
// A category's mixed lists follow its units as "mixed:" lines, units by name; a list goes
// only where every unit of it is written (a user's export leaves out the shipped lists).

#include "TransferStatements.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace metrivo::transfer {

// A failure of export, import, backup or restore, with a Chinese message to show as it is.
class TransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ExportScope {
    enum class What { UserUnits, All, Category };
    What what = What::UserUnits;
    std::string category; // What::Category only
};

struct ExportResult {
    std::string text; // UTF-8, the catalogue format
    int categories = 0;
    int units = 0;
    int mixedLists = 0;
    // What could not be written, in Chinese, one line each: a name the format cannot hold
    // ("=" or "|", a line break), a unit no factor converts.
    std::vector<std::string> leftOut;
};

// The text of the export. date: the version line's date, YYYY-MM-DD. Throws TransferError for
// an unknown category (What::Category), for What::UserUnits without shippedNames, or when
// the scope holds no unit to write.
ExportResult ExportCatalogue(const std::vector<db::StoredCategory> &catalogue,
                             const std::optional<db::UnitNames> &shippedNames,
                             const ExportScope &scope, const std::string &date);

// The shipped names as the header above says: shipped given (not the same file as
// working) -> its names; else the working database's GXJL; else nothing.
std::optional<db::UnitNames> ShippedNamesFor(db::Connection &working, db::Connection *shipped);

// --- The line kinds, one function each (used by the writer and its tests) ----------------

std::string VersionLine(const std::string &date);
std::string CategoryLine(const std::string &name);
// "name = <definition> | 用户 | | aliases"; definition as DefinitionText gives it.
std::string UnitLine(const std::string &name, const std::string &definition,
                     const std::vector<std::string> &aliases);
// "mixed: 市斤;市两;市钱", the units largest first.
std::string MixedLine(const std::vector<std::string> &units);

// The definition of a unit of map `unit` against a reference of map `reference` (both onto
// the base unit): "1000 米", "5/9 开尔文 + 5463/20", "100 / 升每百千米". Nothing when
// the pair cannot be written exactly in the format (a power of π other than ±1, π with an
// offset, a reciprocal against anything but a plain reference).
std::optional<std::string> DefinitionText(const exact::UnitScale &unit,
                                          const exact::UnitScale &reference,
                                          const std::string &referenceName);

// A factor as the format's number: "1000", "1/3", "π/180", "648000/π"; nothing for a power
// of π other than -1, 0 or 1.
std::optional<std::string> NumberText(const ExactFactor &factor);

} // namespace metrivo::transfer
