// Grows a copy of a unit database by a number of generated units, spread round-robin over
// all its categories, the way a database grows when units are added over the years (so a
// category's rows lie scattered across the file). For the benchmarks only.
// Usage: mkbenchdb <source Units.db> <target folder> <extra units>

#include "Statements.h"

#include <filesystem>
#include <iostream>
#include <string>

using namespace metrivo;

int main(int argc, char **argv) {
    if (argc != 4) {
        std::cerr << "usage: mkbenchdb <source Units.db> <target folder> <extra units>\n";
        return 2;
    }
    try {
        const std::filesystem::path dataDir = argv[2];
        const long extra = std::stol(argv[3]);
        std::filesystem::create_directories(dataDir);
        const auto target = db::TDMMain::DatabaseFile(dataDir);
        std::filesystem::remove(target);
        std::filesystem::copy_file(argv[1], target);
        db::TDMMain dm(dataDir);
        dm.Database().Execute("PRAGMA synchronous = OFF");
        std::vector<std::pair<int, int>> categories; // id, base unit id
        for (const auto &row : db::ReadCategoryTable(dm))
            categories.emplace_back(row.Id, db::SelectUnits(dm, row.Id).at(0).Id);
        dm.Database().Execute("BEGIN");
        for (long i = 0; i < extra; ++i) {
            const auto &[category, base] = categories[i % categories.size()];
            db::InsertUnit(dm, "试验单位" + std::to_string(i), category, 1 + i * 0.001, false,
                           base);
        }
        dm.Database().Execute("COMMIT");
        dm.Database().Execute("PRAGMA wal_checkpoint(TRUNCATE)");
        return 0;
    } catch (const std::exception &e) {
        std::cerr << "mkbenchdb: " << e.what() << "\n";
        return 1;
    }
}
