// For every shipped unit, metrivo converting to its category's base unit says exactly what
// the handbook's engine says for the same pair: one batch per category through -c.
#include "CliProcess.h"
#include "ConversionEngine.h"
#include "Exceptions.h"
#include "SqlCipher.h"
#include "Statements.h"
#include "UntDM.h"

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Each unit is tried with two values, a positive whole number and a negative fraction. A unit may
// refuse the negative one, and the loop below then leaves that pair out of the batch.
constexpr const char *kValues[] = {"1", "-7.25"};

// Takes the name of the first DW row of the category whose Jbdw flag is 1. When no row matches it
// returns nothing usable, and the ASSERT below then stops the category.
std::string BaseUnitName(db::TDMMain &dm, int categoryId) {
    db::Statement base(dm.Database(), "select DWMC from DW where Jbdw = 1 and SSLBID = ?");
    base.BindInt(1, categoryId);
    return base.Step() ? base.ColumnText(0) : std::string();
}

} // namespace

TEST(CliAgreement, EveryShippedUnitToItsBaseAsTheEngine) {
    test::TempDataDir data;
    db::TDMMain dm(data.DataDir());
    ConversionEngine engine;
    int compared = 0;
    for (const auto &category : db::ReadCategoryTable(dm)) {
        SCOPED_TRACE(category.Name);
        engine.SetUnits(db::SelectUnits(dm, category.Id));
        const std::string base = BaseUnitName(dm, category.Id);
        // Finds the base by name among the units the engine was given. If two units share that
        // name, the later one wins.
        int baseIndex = -1;
        for (std::size_t i = 0; i < engine.Units.size(); ++i)
            if (engine.Units[i].Name == base)
                baseIndex = static_cast<int>(i);
        ASSERT_GE(baseIndex, 0) << "every category has its base unit";

        QByteArray input;
        std::string expected;
        for (std::size_t i = 0; i < engine.Units.size(); ++i)
            for (const char *value : kValues) {
                std::string answer;
                try {
                    // The engine's answer from unit i to the base becomes the expected line. The
                    // same pair becomes one "value source base" line of the input, so each
                    // category is checked with a single process run.
                    answer = engine.Calculate(value, static_cast<int>(i), baseIndex);
                } catch (const Exception &) {
                    continue; // a value the unit refuses (below absolute zero): no pair
                }
                input += QByteArray(value) + ' ' + QByteArray::fromStdString(engine.Units[i].Name) +
                         ' ' + QByteArray::fromStdString(base) + '\n';
                expected += answer + "\n";
            }
        const auto outcome =
            test::RunMetrivo(test::StagedMetrivo(),
                             {QStringLiteral("-c"), QString::fromStdString(category.Name)}, input);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, expected);
        // Counts units, not lines, so a unit whose negative value was refused still counts.
        compared += static_cast<int>(engine.Units.size());
    }
    EXPECT_GT(compared, 400) << "the whole shipped catalogue";
}
