// The mixed answer: values written in the units of a list, with the last part rounded and
// carried, signs and zero parts, and the lists it refuses.
#include "MixedFormat.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace metrivo;
using metrivo::mixed::BaseAmount;
using metrivo::mixed::FormatMixed;

namespace {

// Builds a catalogue row whose double Factor is derived from the exact factor, so the two fields
// describe the same unit; Kind keeps its default.
db::UnitRow Unit(const char *name, const char *exact) {
    db::UnitRow unit;
    unit.Name = name;
    unit.Exact = ExactFactor::Parse(exact);
    unit.Factor = unit.Exact->NearestDouble();
    return unit;
}

// Units of the shipped catalogue, by their exact base factors.
const std::map<std::string, db::UnitRow> &Units() {
    // The immediately invoked lambda fills the map once, on the first call, and every later call
    // returns that same object.
    static const std::map<std::string, db::UnitRow> units = [] {
        std::map<std::string, db::UnitRow> m;
        for (const auto &[name, exact] :
             std::vector<std::pair<const char *, const char *>>{{"米", "1"},
                                                                {"厘米", "1/100"},
                                                                {"英尺", "381/1250"},
                                                                {"英寸", "127/5000"},
                                                                {"英里", "201168/125"},
                                                                {"码", "1143/1250"},
                                                                {"天", "86400"},
                                                                {"小时", "3600"},
                                                                {"分钟", "60"},
                                                                {"秒", "1"},
                                                                {"度", "1/180*π^1"},
                                                                {"角分", "1/10800*π^1"},
                                                                {"角秒", "1/648000*π^1"},
                                                                {"市斤", "1/2"},
                                                                {"市两", "1/20"},
                                                                {"市钱", "1/200"}})
            m.emplace(name, Unit(name, exact));
        return m;
    }();
    return units;
}

// Copies rows out of the catalogue in the order given. Units().at throws std::out_of_range for a
// name the catalogue lacks, so a misspelt unit fails the test.
std::vector<db::UnitRow> List(std::initializer_list<const char *> names) {
    std::vector<db::UnitRow> list;
    for (const char *name : names)
        list.push_back(Units().at(name));
    return list;
}

// value (a decimal text) of unit, as base units.
BaseAmount Amount(const char *value, const char *unit) {
    // Dereferences ReadDecimal's result directly, so every value text in these tables must be a
    // decimal it can read.
    return mixed::AmountOf(*exact::ReadDecimal(value), Units().at(unit));
}

// Digits goes to FormatMixed as its third argument. The rows show it setting how many significant
// digits the last part keeps: 8.89763779527559 inches becomes 8.9 at 2.
struct Row {
    const char *What;
    BaseAmount Amount;
    std::vector<db::UnitRow> List;
    int Digits;
    const char *Expected;
};

} // namespace

// Worked example for the feet row: 1.75 m is 5 feet (1.524 m) with 0.226 m left over, and 0.226 /
// 0.0254 gives 8.89763779527559 inches. The 1e20 row expects the whole part written out in full,
// not in E notation. The last row expects a tiny last part in E notation: 1e-16 m is 1e-14 cm.
TEST(FormatMixed, WritesTheAmountInTheListsUnits) {
    const Row rows[] = {
        {"metres and centimetres", Amount("1.75", "米"), List({"米", "厘米"}), 15, "1 米 75 厘米"},
        {"a height in feet and inches", Amount("1.75", "米"), List({"英尺", "英寸"}), 15,
         "5 英尺 8.89763779527559 英寸"},
        {"the last part at fewer digits", Amount("1.75", "米"), List({"英尺", "英寸"}), 2,
         "5 英尺 8.9 英寸"},
        {"three 市制 parts", Amount("1.234", "市斤"), List({"市斤", "市两", "市钱"}), 15,
         "1 市斤 2 市两 3.4 市钱"},
        {"a mile and a foot", Amount("1609.6488", "米"), List({"英里", "码", "英尺"}), 15,
         "1 英里 0 码 1 英尺"},
        {"a day and a half in four units", Amount("1.5", "天"), List({"天", "小时", "分钟", "秒"}),
         15, "1 天 12 小时 0 分钟 0 秒"},
        {"degrees, minutes and seconds keep π exact", Amount("30.5125", "度"),
         List({"度", "角分", "角秒"}), 15, "30 度 30 角分 45 角秒"},
        {"radians into degrees bring π in", BaseAmount{1, 0}, List({"度", "角分", "角秒"}), 15,
         "57 度 17 角分 44.8062470963552 角秒"},
        {"huge whole part stays exact", Amount("1e20", "米"), List({"米", "厘米"}), 15,
         "100000000000000000000 米 0 厘米"},
        {"tiny last part in scientific form", Amount("1.0000000000000001", "米"),
         List({"米", "厘米"}), 15, "1 米 1E-14 厘米"},
    };
    // SCOPED_TRACE tags any failure with the row's description, so the failing row of the table
    // can be found.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.What);
        EXPECT_EQ(FormatMixed(row.Amount, row.List, row.Digits), row.Expected);
    }
}

TEST(FormatMixed, CarriesALastPartThatRoundsUpToAWholeUnit) {
    const Row rows[] = {
        {"0.99999 foot at three digits", Amount("0.99999", "英尺"), List({"英尺", "英寸"}), 3,
         "1 英尺 0 英寸"},
        {"just under a metre at full digits", Amount("0.99999999999999999999", "米"),
         List({"米", "厘米"}), 15, "1 米 0 厘米"},
        {"the carry runs on up through minutes", Amount("3599.9999", "秒"),
         List({"天", "小时", "分钟", "秒"}), 3, "1 小时 0 分钟 0 秒"},
        {"a carry to a whole day", Amount("86399.9999", "秒"), List({"天", "小时", "分钟", "秒"}),
         3, "1 天 0 小时 0 分钟 0 秒"},
        {"negative amounts carry alike", Amount("-0.99999", "英尺"), List({"英尺", "英寸"}), 3,
         "-1 英尺 0 英寸"},
        {"no carry where the last part stays below a whole unit", Amount("0.99", "英尺"),
         List({"英尺", "英寸"}), 3, "11.9 英寸"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.What);
        EXPECT_EQ(FormatMixed(row.Amount, row.List, row.Digits), row.Expected);
    }
}

// Zero parts are left out only before the first non-zero part; inner and trailing zero parts are
// written. An amount of zero still shows the smallest unit, and negative zero shows no sign.
TEST(FormatMixed, ShowsTheSignOnceAndLeavesLeadingZeroPartsOut) {
    const Row rows[] = {
        {"negative: sign once, in front", Amount("-1.75", "米"), List({"米", "厘米"}), 15,
         "-1 米 75 厘米"},
        {"leading zero part left out", Amount("0.5", "米"), List({"米", "厘米"}), 15, "50 厘米"},
        {"negative below the largest unit", Amount("-0.5", "米"), List({"米", "厘米"}), 15,
         "-50 厘米"},
        {"trailing zero part shown", Amount("1", "米"), List({"米", "厘米"}), 15, "1 米 0 厘米"},
        {"inner zero part shown", Amount("1.005", "天"), List({"天", "小时", "分钟", "秒"}), 15,
         "1 天 0 小时 7 分钟 12 秒"},
        {"zero in the last unit", Amount("0", "米"), List({"米", "厘米"}), 15, "0 厘米"},
        {"negative zero has no sign", Amount("-0", "米"), List({"米", "厘米"}), 15, "0 厘米"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.What);
        EXPECT_EQ(FormatMixed(row.Amount, row.List, row.Digits), row.Expected);
    }
}

// The celsius row has an offset Kind and noFactor has only a name, so both are refused for what
// kind of unit they are. A repeated unit gets the ordering message, so the order check needs each
// unit to be strictly smaller than the one before it.
TEST(FormatMixed, RefusesAListThatCannotHoldAnAmount) {
    db::UnitRow celsius = Unit("摄氏度", "1");
    celsius.Kind = db::ScaleKind::Offset;
    db::UnitRow noFactor;
    noFactor.Name = "无";
    const struct {
        const char *What;
        std::vector<db::UnitRow> List;
        const char *Message;
    } rows[] = {
        {"one unit", List({"米"}), "至少要有两个单位"},
        {"smallest first", List({"厘米", "米"}), "必须从大到小排列"},
        {"a unit twice", List({"米", "米"}), "必须从大到小排列"},
        {"a scale with an offset", {Units().at("米"), celsius}, "不能用于混合单位"},
        {"a unit without a factor", {Units().at("米"), noFactor}, "不能用于混合单位"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.What);
        try {
            // Calls FormatMixed without a digits argument. Each list must throw EConvertError; an
            // exception of any other type would escape the test.
            FormatMixed(mpq_class(1), row.List);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError &e) {
            // Looks only for a fragment of the message, so the wording around it can change
            // without breaking the test.
            EXPECT_NE(std::string(e.what()).find(row.Message), std::string::npos) << e.what();
        }
    }
}
