#include "UnitRatio.h"
#include "Exceptions.h"
#include "Maintenance.h"
#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

using namespace metrivo;

namespace {

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// 米 1, 千米 1000, 厘米 0.01, 零 0, 无 (NULL)
class RatioBoxTest : public ::testing::Test {
protected:
    RatioBox box{{1.0, 1000.0, 0.01, 0.0, std::nullopt}};
    enum { M, KM, CM, ZERO, NUL };
};

} // namespace

TEST(ParseRatio, NumbersAndFractions) {
    const struct {
        const char *text;
        std::optional<long double> value;
    } cases[] = {
        {"1000", 1000},
        {" 1e3 ", 1000},
        {"1/3", 1.0L / 3},
        {"1200/3937", 1200.0L / 3937},
        {"10000/15", 10000.0L / 15},
        {"-1/4", -0.25L},
        {"2.5/.5", 5},
        {"", std::nullopt},
        {"/3", std::nullopt},
        {"1/", std::nullopt},
        {"1//3", std::nullopt},
        {"1/3/4", std::nullopt},
        {"12a", std::nullopt},
        {"1 / 3", std::nullopt},
        {"1/3a", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseRatio(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseRatio, KeyFilterLetsTheSlashThrough) {
    for (char32_t key : {U'/', U'\b', U'-', U'.', U'0', U'9', U'E', U'e'})
        EXPECT_TRUE(IsAcceptedRatioKey(key)) << static_cast<int>(key);
    for (char32_t key : {U'+', U' ', U'a', U'\\', U'\x16', U'千'})
        EXPECT_FALSE(IsAcceptedRatioKey(key)) << static_cast<int>(key);
}

TEST_F(RatioBoxTest, VerdictsOfTheAcceptance) {
    box.SetReference(M);
    const struct {
        const char *text;
        RatioBox::Verdict verdict;
    } cases[] = {
        {"1000", RatioBox::Verdict::Ok},
        {"1/3", RatioBox::Verdict::Ok},
        {"", RatioBox::Verdict::Empty},
        {" \t", RatioBox::Verdict::Empty},
        {"12a", RatioBox::Verdict::Invalid},
        {"1//3", RatioBox::Verdict::Invalid},
        {"1e5000", RatioBox::Verdict::Invalid},
        {"0", RatioBox::Verdict::NotPositive},
        {"-5", RatioBox::Verdict::NotPositive},
        {"0/0", RatioBox::Verdict::NotPositive},
        {"1e-400", RatioBox::Verdict::NotPositive},
        {"1e400", RatioBox::Verdict::TooLarge},
        {"1/0", RatioBox::Verdict::TooLarge},
    };
    for (const auto &c : cases) {
        box.SetText(c.text);
        EXPECT_EQ(box.Check(M), c.verdict) << '"' << c.text << '"';
    }
}

TEST_F(RatioBoxTest, FactorIsTheRatioTimesTheSelectedReference) {
    box.SetReference(M);
    box.SetText("1e3");
    EXPECT_EQ(box.Factor(KM), 1e6);
    box.SetText("1/3");
    EXPECT_EQ(Bits(box.Factor(M)), Bits(1.0 / 3));
    box.SetText("1200/3937");
    EXPECT_EQ(Bits(box.Factor(M)), Bits(1200.0 / 3937));
    // A shown factor, read against another reference than the one it was shown against,
    // counts for what the text says.
    box.Show(1000, M);
    EXPECT_EQ(box.Factor(KM), 1e6);
    EXPECT_EQ(box.Check(ZERO), RatioBox::Verdict::NotPositive);
}

TEST_F(RatioBoxTest, RescalingKeepsTheQuantity) {
    box.SetReference(M);
    box.SetText("5000");
    box.Rescale(KM);
    EXPECT_EQ(box.Text(), "5");
    EXPECT_EQ(box.Reference(), KM);
    box.Rescale(M);
    EXPECT_EQ(box.Text(), "5000");
    box.Rescale(CM);
    EXPECT_EQ(box.Text(), "500000");
    EXPECT_EQ(box.Factor(CM), 5000);
}

TEST_F(RatioBoxTest, FailedRescaleChangesNothing) {
    const struct {
        const char *what, *text;
        int to;
        std::string_view cls;
        std::string message;
    } cases[] = {
        {"empty box", "", KM, "EConvertError", "'' is not a valid floating point value"},
        {"no number", "12a", KM, "EConvertError", "'12a' is not a valid floating point value"},
        {"reference 0", "5", ZERO, "EZeroDivide", "Floating point division by zero"},
        {"reference 0, ratio 0", "0", ZERO, "EInvalidOp", "Invalid floating point operation"},
        {"reference NULL", "5", NUL, "EConvertError", "'' is not a valid floating point value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        box.SetReference(M);
        box.SetText(c.text);
        try {
            box.Rescale(c.to);
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.ClassName(), c.cls);
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(box.Text(), c.text);
        EXPECT_EQ(box.Reference(), M);
    }
}

TEST_F(RatioBoxTest, ShowingAgainstAReferenceOfZeroFails) {
    EXPECT_THROW(box.Show(1000, ZERO), EZeroDivide);
    EXPECT_THROW(box.Show(1000, NUL), EConvertError);
    EXPECT_EQ(box.Reference(), -1);
    EXPECT_EQ(box.Text(), "");
}

TEST_F(RatioBoxTest, ATypedTextCountsForWhatItSays) {
    box.Show(1.0 / 3, M);
    EXPECT_EQ(box.Text(), "0.333333333333333");
    box.SetText("0.333333333333333"); // the same text: still the stored third
    EXPECT_EQ(Bits(box.Factor(M)), Bits(1.0 / 3));
    box.SetText("0.3333333333333330");
    EXPECT_EQ(box.Factor(M), 0.333333333333333);
}

// Opening every shipped unit in the editor and accepting it untouched, or after switching to
// each other reference unit and back, writes back the same JBBZ, bit for bit.
TEST(RatioBoxShipped, UnchangedDefinitionsWriteBackTheStoredFactor) {
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    int units = 0;
    for (const auto &category : db::ReadCategoryTable(dm)) {
        for (const auto &unit : db::SelectListedUnits(dm, category.Id)) {
            SCOPED_TRACE(category.Name + " " + unit.Name);
            // Scales with an offset and reciprocal units have no factor for this editor.
            if (category.Name == "温度" || category.Name == "油耗")
                continue;
            const auto refs = db::SelectReferenceUnits(dm, category.Id, unit.Id);
            std::vector<std::optional<double>> factors;
            int start = -1;
            for (const auto &ref : refs) {
                if (ref.Id == unit.ReferenceId)
                    start = static_cast<int>(factors.size());
                factors.push_back(ref.Factor);
            }
            ASSERT_GE(start, 0);
            ASSERT_TRUE(unit.Factor);
            RatioBox box(factors);
            box.Show(*unit.Factor, start);
            ASSERT_EQ(box.Check(start), RatioBox::Verdict::Ok);
            EXPECT_EQ(Bits(box.Factor(start)), Bits(*unit.Factor)) << box.Text();
            for (int other = 0; other < static_cast<int>(refs.size()); ++other) {
                box.Rescale(other);
                box.Rescale(start);
            }
            EXPECT_EQ(Bits(box.Factor(start)), Bits(*unit.Factor)) << box.Text();
            ++units;
        }
    }
    EXPECT_GT(units, 400);
}
