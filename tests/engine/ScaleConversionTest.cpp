// Temperature scales (a unit with an offset), temperature differences and fuel consumption
// (reciprocal units), as the shipped unit database holds them and the engine converts them.

#include "ConversionEngine.h"
#include "ExactFactors.h"
#include "Exceptions.h"
#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace metrivo;

namespace {

// What a row expects: a result text, an EBelowAbsoluteZero, or an EZeroReciprocal.
enum class Outcome { Result, BelowAbsoluteZero, ZeroReciprocal };

struct Row {
    const char *name; // the row's own name
    const char *input, *from, *to;
    Outcome outcome;
    // Only Result rows set a result; refusal rows keep the empty default.
    const char *result = "";
};

class ShippedScales : public ::testing::Test {
protected:
    test::TempDataDir dir;
    // Members are built in declaration order, so dir exists before dm opens the database in its
    // data directory.
    db::TDMMain dm{dir.DataDir()};

    // Searches the category table by name. A missing name records a failure and returns -1.
    int Category(const std::string &name) {
        for (const auto &row : db::ReadCategoryTable(dm))
            if (row.Name == name)
                return row.Id;
        ADD_FAILURE() << "no category " << name;
        return -1;
    }

    // Each call builds a fresh engine from the units of a single category. Rows name their units,
    // and the lambda below turns each name into a position in engine.Units.
    void Check(const char *category, std::initializer_list<Row> rows) {
        ConversionEngine engine;
        engine.SetUnits(db::SelectUnits(dm, Category(category)));
        const auto position = [&](const std::string &name) {
            for (std::size_t i = 0; i < engine.Units.size(); ++i)
                if (engine.Units[i].Name == name)
                    return static_cast<int>(i);
            ADD_FAILURE() << "no unit " << name;
            // An unknown name records a failure and falls back to position 0, so the remaining
            // rows still run.
            return 0;
        };
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + ": " + row.input + " " + row.from + " -> " +
                         row.to);
            const int from = position(row.from), to = position(row.to);
            // Calculate returns the result text directly. Refusal rows require the matching
            // exception type, and absolute-zero refusals must also carry the expected message
            // fragment.
            switch (row.outcome) {
            case Outcome::Result:
                EXPECT_EQ(engine.Calculate(row.input, from, to), row.result);
                break;
            case Outcome::BelowAbsoluteZero:
                try {
                    engine.Calculate(row.input, from, to);
                    ADD_FAILURE() << "converted";
                } catch (const EBelowAbsoluteZero &e) {
                    EXPECT_NE(e.Message().find("低于绝对零度"), std::string::npos);
                }
                break;
            case Outcome::ZeroReciprocal:
                EXPECT_THROW(engine.Calculate(row.input, from, to), EZeroReciprocal);
                break;
            }
        }
    }
};

constexpr auto R = Outcome::Result;
constexpr auto Cold = Outcome::BelowAbsoluteZero;
constexpr auto Zero = Outcome::ZeroReciprocal;

} // namespace

// -273.15 °C converts to 0 K. Values even slightly lower are refused, including -273.15 followed
// by twenty zero decimals and a 1, so the comparison with absolute zero is exact rather than done
// in doubles. -1e4000, beyond the range of a double, is refused too. -17.8 °C gives -17.8 × 1.8 +
// 32 = -0.04 exactly.
TEST_F(ShippedScales, Temperature) {
    Check("温度", {
                      {"body", "37", "摄氏度", "华氏度", R, "98.6"},
                      {"rounded once", "-17.8", "摄氏度", "华氏度", R, "-0.04"},
                      {"kelvin to celsius", "300", "开尔文", "摄氏度", R, "26.85"},
                      {"scales cross", "-40", "摄氏度", "华氏度", R, "-40"},
                      {"scales cross back", "-40", "华氏度", "摄氏度", R, "-40"},
                      {"absolute zero", "0", "开尔文", "华氏度", R, "-459.67"},
                      {"absolute zero in celsius", "-273.15", "摄氏度", "开尔文", R, "0"},
                      {"fahrenheit to kelvin", "98.6", "华氏度", "开尔文", R, "310.15"},
                      {"rankine", "491.67", "兰氏度", "摄氏度", R, "0"},
                      {"reaumur boiling", "100", "摄氏度", "列氏度", R, "80"},
                      {"reaumur to fahrenheit", "80", "列氏度", "华氏度", R, "212"},
                      {"same scale", "21.5", "摄氏度", "摄氏度", R, "21.5"},
                      {"huge", "1e300", "开尔文", "兰氏度", R, "1.8E300"},
                      {"below in celsius", "-273.16", "摄氏度", "华氏度", Cold},
                      {"below in fahrenheit", "-459.68", "华氏度", "摄氏度", Cold},
                      {"below in kelvin", "-0.001", "开尔文", "开尔文", Cold},
                      {"below in rankine", "-1", "兰氏度", "开尔文", Cold},
                      {"below in reaumur", "-218.53", "列氏度", "摄氏度", Cold},
                      {"just below", "-273.15000000000000000001", "摄氏度", "开尔文", Cold},
                      {"hugely below", "-1e4000", "摄氏度", "开尔文", Cold},
                  });
}

// Temperature differences carry no offset: a 1 °C difference is 1.8 °F, and a -10 °F difference is
// -50/9 K, shown as -5.55555555555556.
TEST_F(ShippedScales, TemperatureDifference) {
    Check("温差", {
                      {"celsius to fahrenheit", "1", "摄氏度温差", "华氏度温差", R, "1.8"},
                      {"kelvin is celsius", "1", "开尔文温差", "摄氏度温差", R, "1"},
                      {"negative", "-10", "华氏度温差", "开尔文温差", R, "-5.55555555555556"},
                      {"reaumur", "4", "列氏度温差", "摄氏度温差", R, "5"},
                  });
}

// These units are reciprocal: 8 L/100km is 100 / 8 = 12.5 km/L. Zero is refused whenever a
// reciprocal unit is involved, even from negative zero or into the same unit; zero in 升每百千米 to
// itself converts.
TEST_F(ShippedScales, FuelConsumption) {
    Check("油耗", {
                      {"to mpg", "8", "升每百千米", "英里每美制加仑", R, "29.4018229166667"},
                      {"to km/L", "8", "升每百千米", "千米每升", R, "12.5"},
                      {"from km/L", "12.5", "千米每升", "升每百千米", R, "8"},
                      {"reciprocal to reciprocal", "30", "英里每美制加仑", "英里每英制加仑", R,
                       "36.0284977651456"},
                      {"km/L to mpg", "10", "千米每升", "英里每美制加仑", R, "23.5214583333333"},
                      {"plain zero", "0", "升每百千米", "升每百千米", R, "0"},
                      {"zero consumption", "0", "升每百千米", "千米每升", Zero},
                      {"zero economy", "0", "英里每美制加仑", "升每百千米", Zero},
                      {"zero to itself", "0", "千米每升", "千米每升", Zero},
                      {"negative zero", "-0.0", "千米每升", "英里每英制加仑", Zero},
                  });
}

// A unit of a new kind has a NULL JBBZ: a reader of the DW columns alone, as every earlier
// Metrivo is, refuses it instead of converting by a factor.
TEST_F(ShippedScales, OlderReaderRefusesScaleUnits) {
    for (const char *category : {"温度", "油耗"}) {
        SCOPED_TRACE(category);
        // Builds rows from these three DW columns only, so no scale kind, exact factor or offset
        // reaches the engine.
        db::Statement q(dm, "select DWID, DWMC, JBBZ from DW where SSLBID = ? order by DWID");
        q.Bind(Category(category));
        std::vector<db::UnitRow> rows;
        while (q.Step())
            rows.push_back(
                {static_cast<int>(q.ColumnInt(0)), q.ColumnText(1), q.ColumnOptionalDouble(2)});
        ConversionEngine older;
        older.SetUnits(rows);
        // Makes sure the category has enough units for the loop below.
        ASSERT_GE(older.Units.size(), 4u);
        // 温度: every unit; 油耗: all but its base unit, 升每百千米.
        for (std::size_t i = std::string(category) == "温度" ? 0 : 1; i < rows.size(); ++i) {
            // JBBZ is NULL for these rows, so Factor is empty and converting to position 0 must
            // throw EConvertError.
            EXPECT_FALSE(rows[i].Factor) << rows[i].Name;
            EXPECT_THROW(older.Calculate("37", static_cast<int>(i), 0), EConvertError)
                << rows[i].Name;
        }
    }
}

namespace {

// Makes a row with id 1 and the given double factor, then lets ReadScale fill the scale fields
// from the factor text, kind code and offset text. In these rows code 1 gives Offset and 2 gives
// Reciprocal.
db::UnitRow ReadRow(const char *name, std::optional<double> factor, const char *text, int kind,
                    const char *offset) {
    db::UnitRow row{1, name, factor};
    db::ReadScale(row, text, kind, offset);
    return row;
}

} // namespace

// Rows the database may hold besides the shipped ones: each converts rightly or is refused.
TEST(ScaleRows, ReadFromDwjqColumns) {
    // The text 5463/20 is read as the exact offset 273.15.
    const db::UnitRow celsius = ReadRow("摄氏度", std::nullopt, "1", 1, "5463/20");
    EXPECT_EQ(celsius.Kind, exact::ScaleKind::Offset);
    EXPECT_EQ(celsius.Offset, mpq_class(5463, 20));
    const db::UnitRow kmPerLitre = ReadRow("千米每升", std::nullopt, "100", 2, "");
    EXPECT_EQ(kmPerLitre.Kind, exact::ScaleKind::Reciprocal);
    ASSERT_TRUE(kmPerLitre.Exact);

    // Refused like a NULL factor: a damaged offset or factor, a kind of a later version.
    const struct {
        const char *name;
        db::UnitRow row;
    } refused[] = {
        {"damaged offset", ReadRow("坏", std::nullopt, "1", 1, "27x")},
        {"missing offset", ReadRow("坏", std::nullopt, "1", 1, "")},
        {"damaged factor", ReadRow("坏", std::nullopt, "0", 2, "")},
        {"later kind", ReadRow("坏", std::nullopt, "2", 7, "")},
    };
    // Each refused row is paired with a readable kelvin row, so the EConvertError comes from the
    // refused row itself.
    for (const auto &c : refused) {
        ConversionEngine engine;
        engine.SetUnits({c.row, ReadRow("开尔文", std::nullopt, "1", 1, "0")});
        EXPECT_THROW(engine.Calculate("1", 0, 1), EConvertError) << c.name;
    }

    // An older Metrivo gave the unit a factor: it is a plain unit again, as that one meant.
    const db::UnitRow edited = ReadRow("改", 2.0, "1", 1, "5463/20");
    EXPECT_EQ(edited.Kind, exact::ScaleKind::Plain);
    ConversionEngine engine;
    engine.SetUnits({edited, ReadRow("基", 1.0, "1", 0, "")});
    EXPECT_EQ(engine.Calculate("3", 0, 1), "6");
}

// The kinds written and read back through the database.
TEST(ScaleRows, WrittenAndReadBack) {
    // Starts from an empty data directory and creates the exact-factor table before any unit scale
    // is written.
    test::EmptyDataDir dir;
    db::TDMMain dm(dir.DataDir());
    db::CreateExactFactorTable(dm);
    const int category = db::InsertCategory(dm, "温度");
    const int k = db::InsertUnit(dm, "开尔文", category, std::nullopt, true, {});
    const int f = db::InsertUnit(dm, "华氏度", category, std::nullopt, false, {});
    db::WriteUnitScale(dm, k, {exact::ScaleKind::Offset, ExactFactor(), mpq_class(0)});
    db::WriteUnitScale(
        dm, f, {exact::ScaleKind::Offset, ExactFactor(mpq_class(5, 9), 0), mpq_class(45967, 180)});
    ConversionEngine engine;
    engine.SetUnits(db::SelectUnits(dm, category));
    ASSERT_EQ(engine.Units.size(), 2u);
    // An offset unit stored this way has no double factor in JBBZ.
    EXPECT_FALSE(engine.Units[1].Factor);
    EXPECT_EQ(engine.Calculate("0", 0, 1), "-459.67");
    EXPECT_EQ(engine.Calculate("-459.67", 1, 0), "0");
    // -460 °F is 0.33 °F below absolute zero, so it is refused.
    EXPECT_THROW(engine.Calculate("-460", 1, 0), EBelowAbsoluteZero);
}
