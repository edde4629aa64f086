// Build tool: turns the unit catalogue into the encrypted unit database.
// Usage: mkunitdb <catalogue> <data folder>   (writes <data folder>/Units.db)

#include "AliasStatements.h"
#include "Catalogue.h"
#include "ExactFactors.h"
#include "MixedLists.h"
#include "NameLookupIndex.h"
#include "Statements.h"

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

using namespace metrivo;

namespace {

void WriteMixedLists(db::TDMMain &dm, int categoryId, const catalogue::Category &category,
                     const std::map<std::string, int> &ids) {
    for (const auto &list : category.Mixed) {
        std::vector<int> unitIds;
        for (const auto &name : list.Units)
            unitIds.push_back(ids.at(name));
        db::InsertMixedList(dm.Database(), categoryId, unitIds);
        db::RecordOfferedMixedList(dm.Database(), category.Name, list.Units);
    }
}

void WriteCatalogue(db::TDMMain &dm, const catalogue::Catalogue &catalogue) {
    db::CreateAliasTable(dm);
    db::CreateExactFactorTable(dm);
    db::CreateMixedListTables(dm.Database());
    for (const auto &category : catalogue.Categories) {
        const int categoryId = db::InsertCategory(dm, category.Name);
        std::map<std::string, int> ids;
        for (const auto &unit : category.Units) {
            const bool isBase = &unit == &category.Units.front();
            // A unit with an offset or a reciprocal one gets no JBBZ: a Metrivo that does not
            // know its kind refuses the NULL factor instead of converting by it.
            const bool plain = unit.Kind == exact::ScaleKind::Plain;
            const int id = db::InsertUnit(dm, unit.Name, categoryId,
                                          plain ? std::optional<double>(unit.Factor) : std::nullopt,
                                          isBase, {});
            // A reader trusts the exact factor only while JBBZ is its nearest double.
            if (plain && unit.ExactValue.NearestDouble() != unit.Factor)
                throw std::runtime_error("line " + std::to_string(unit.Line) +
                                         ": the exact factor of " + unit.Name +
                                         " does not round to its double");
            db::WriteUnitScale(dm, id, unit.Scale());
            ids[unit.Name] = id;
        }
        for (const auto &unit : category.Units) {
            db::UpdateReferenceUnit(dm, ids.at(unit.Name), ids.at(unit.Reference));
            for (const auto &alias : unit.Aliases)
                db::InsertAlias(dm, ids.at(unit.Name), alias);
        }
        WriteMixedLists(dm, categoryId, category, ids);
    }
    db::WriteDataVersion(dm, catalogue.Version);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: mkunitdb <catalogue> <data folder>\n";
        return 2;
    }
    const std::filesystem::path dataDir = argv[2];
    // Built in a folder of its own and moved into place, so a failed build never leaves
    // half a database where the program looks for one.
    const std::filesystem::path buildDir = dataDir.string() + ".building";
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read the catalogue");
        std::stringstream text;
        text << in.rdbuf();
        const auto catalogue = catalogue::ParseCatalogue(text.str());

        std::filesystem::remove_all(buildDir);
        std::filesystem::create_directories(buildDir);
        const auto building = db::TDMMain::DatabaseFile(buildDir);
        db::CreateUnitDatabase(building, db::TablePassword());
        {
            db::TDMMain dm(buildDir);
            // A scratch file until it is moved into place: no need to wait for the disk
            // after each of the thousand-odd statements.
            dm.Database().Execute("PRAGMA synchronous = OFF");
            WriteCatalogue(dm, catalogue);
            db::CreateNameLookupIndexes(dm.Database());
            // Ship one self-contained file; the program turns WAL on when it opens it.
            dm.Database().Execute("PRAGMA journal_mode = DELETE");
        }
        std::filesystem::create_directories(dataDir);
        std::filesystem::rename(building, db::TDMMain::DatabaseFile(dataDir));
        std::filesystem::remove_all(buildDir);
        return 0;
    } catch (const std::exception &e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        std::error_code ignored;
        std::filesystem::remove_all(buildDir, ignored);
        return 1;
    }
}
