/*
 * Checks the unit editor's ratio arithmetic. ParseRatio turns typed text, either a plain number or
 * one a/b fraction, into a long double, and IsAcceptedRatioKey filters keystrokes. RatioBox holds
 * text typed against one entry of a list of reference factors: Check judges the text, Factor turns
 * it into a stored factor, and Rescale rewrites it when the reference changes. The
 * shipped-database tests open every listed unit in a box, rescale it through each reference and
 * back, and require the same double and exact factor bit for bit. UserUnitTest defines units
 * through the same box, stores them, and converts them with ConversionEngine.
 */
#include "UnitRatio.h"
#include "ConversionEngine.h"
#include "ExactFactors.h"
#include "Exceptions.h"
#include "Maintenance.h"
#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

using namespace metrivo;

namespace {

// Compares doubles by bit pattern, so a factor off in its last bit fails here, and so do 0.0 and
// -0.0, which == would pass.
std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// 米 1, 千米 1000, 厘米 0.01, 零 0, 无 (NULL)
class RatioBoxTest : public ::testing::Test {
protected:
    // Reference factors indexed by the enum below: index 3 is a zero factor and index 4 has no
    // factor at all, the two references that Show and Rescale must refuse.
    RatioBox box{{1.0, 1000.0, 0.01, 0.0, std::nullopt}};
    // Positions in the box's reference list, from M = 0 to NUL = 4.
    enum { M, KM, CM, ZERO, NUL };
};

} // namespace

TEST(ParseRatio, NumbersAndFractions) {
    const struct {
        const char *text;
        // nullopt marks text that ParseRatio rejects; values are compared exactly, so 1/3 must
        // equal the long double quotient 1.0L / 3.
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
    // The table gives the rules: blanks around the whole text pass but blanks around the slash do
    // not, there is at most one slash, each side must be a complete number such as 2.5 or .5, and
    // the numerator may carry a sign as in -1/4.
    for (const auto &c : cases)
        EXPECT_EQ(ParseRatio(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseRatio, KeyFilterLetsTheSlashThrough) {
    // Keys let through: the slash, backspace, minus sign, decimal point, digits and both cases of
    // the exponent letter.
    for (char32_t key : {U'/', U'\b', U'-', U'.', U'0', U'9', U'E', U'e'})
        EXPECT_TRUE(IsAcceptedRatioKey(key)) << static_cast<int>(key);
    // Keys refused: plus, space, other letters, backslash, the control character U+0016 and CJK
    // characters.
    for (char32_t key : {U'+', U' ', U'a', U'\\', U'\x16', U'千'})
        EXPECT_FALSE(IsAcceptedRatioKey(key)) << static_cast<int>(key);
}

TEST_F(RatioBoxTest, VerdictsOfTheAcceptance) {
    // Check sorts each text into one verdict: blank text, tabs included, is Empty; unparsable text
    // or 1e5000 is Invalid; zero, negative, 0/0 and the underflowing 1e-400 are NotPositive; and
    // 1e400 and 1/0, which exceed a double, are TooLarge.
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
    // Factor multiplies the parsed ratio by the factor at the index passed to it, not at the set
    // reference. For example, 1e3 with KM (1000) gives 1e6, and 1/3 or 1200/3937 with M (1) must
    // be the double nearest the quotient.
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
    // After Show(1000, M) the text reads 1000, so Factor(KM) gives 1000 × 1000, not the stored
    // 1000.
    EXPECT_EQ(box.Factor(KM), 1e6);
    // Against the zero reference the shown 1000 gives 1000 × 0 = 0, hence NotPositive.
    EXPECT_EQ(box.Check(ZERO), RatioBox::Verdict::NotPositive);
}

TEST_F(RatioBoxTest, RescalingKeepsTheQuantity) {
    // Rescale rewrites the text so that text × reference factor is unchanged. 5000 against 米 (× 1)
    // becomes 5 against 千米 (× 1000), then 5000 again, then 500000 against 厘米 (× 0.01), whose
    // Factor at CM is still 5000.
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
    // Each failing Rescale must throw the listed Exception subclass with its exact message. A NULL
    // reference fails like parsing empty text, 5 against a zero reference is a division by zero,
    // and 0 against zero (0/0) is an invalid operation.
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
        // Reset for every case, so each case starts from 米 with its own text.
        box.SetReference(M);
        box.SetText(c.text);
        try {
            box.Rescale(c.to);
            // Reached only when Rescale returned, which every case here counts as a failure.
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.ClassName(), c.cls);
            EXPECT_EQ(e.Message(), c.message);
        }
        // A failed Rescale must leave both the text and the reference as they were.
        EXPECT_EQ(box.Text(), c.text);
        EXPECT_EQ(box.Reference(), M);
    }
}

TEST_F(RatioBoxTest, ShowingAgainstAReferenceOfZeroFails) {
    // Showing 1000 against a zero reference throws EZeroDivide and against a NULL one throws
    // EConvertError.
    EXPECT_THROW(box.Show(1000, ZERO), EZeroDivide);
    EXPECT_THROW(box.Show(1000, NUL), EConvertError);
    // After both failures the box still has no reference (-1) and no text.
    EXPECT_EQ(box.Reference(), -1);
    EXPECT_EQ(box.Text(), "");
}

TEST_F(RatioBoxTest, ATypedTextCountsForWhatItSays) {
    // Show writes 1/3 with 15 significant digits. While that text is unchanged, Factor gives back
    // the stored double 1/3 instead of reparsing it. Any other text, even the same value with a
    // trailing 0, is parsed and gives the double nearest 0.333333333333333.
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
            // Candidate references for this unit, each with an optional factor; start records
            // where the unit's own reference sits in that list.
            const auto refs = db::SelectReferenceUnits(dm, category.Id, unit.Id);
            std::vector<std::optional<double>> factors;
            int start = -1;
            for (const auto &ref : refs) {
                if (ref.Id == unit.ReferenceId)
                    start = static_cast<int>(factors.size());
                factors.push_back(ref.Factor);
            }
            // The unit's reference must be among the candidates and the unit must have a factor,
            // or there is nothing to compare.
            ASSERT_GE(start, 0);
            ASSERT_TRUE(unit.Factor);
            RatioBox box(factors);
            // Show writes the stored factor as text against its reference, and before any rescale
            // Check and Factor must give back the same bits.
            box.Show(*unit.Factor, start);
            ASSERT_EQ(box.Check(start), RatioBox::Verdict::Ok);
            EXPECT_EQ(Bits(box.Factor(start)), Bits(*unit.Factor)) << box.Text();
            // Going to each reference and back runs every pair of rewrites, and the final factor
            // must still match bit for bit.
            for (int other = 0; other < static_cast<int>(refs.size()); ++other) {
                box.Rescale(other);
                box.Rescale(start);
            }
            EXPECT_EQ(Bits(box.Factor(start)), Bits(*unit.Factor)) << box.Text();
            ++units;
        }
    }
    // More than 400 units must have been checked, so a query returning too few rows cannot pass by
    // checking nothing.
    EXPECT_GT(units, 400);
}

// The same with the exact factors: an untouched definition, rescaled to every other reference
// and back, keeps its exact factor too.
TEST(RatioBoxShipped, UnchangedDefinitionsKeepTheirExactFactor) {
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    int exact = 0;
    for (const auto &category : db::ReadCategoryTable(dm)) {
        for (const auto &unit : db::SelectListedUnits(dm, category.Id)) {
            // Only units stored with an exact factor take part; the test above covers the double
            // factor alone.
            if (!unit.Exact)
                continue;
            SCOPED_TRACE(category.Name + " " + unit.Name);
            std::vector<std::optional<double>> factors;
            std::vector<std::optional<ExactFactor>> exacts;
            int start = -1;
            for (const auto &ref : db::SelectReferenceUnits(dm, category.Id, unit.Id)) {
                if (ref.Id == unit.ReferenceId)
                    start = static_cast<int>(factors.size());
                factors.push_back(ref.Factor);
                exacts.push_back(ref.Exact);
            }
            ASSERT_GE(start, 0);
            // The box gets each reference's exact factor beside its double, and Show gets the
            // unit's exact factor, so Rescale can carry the exact value through every reference.
            RatioBox box(factors, exacts);
            box.Show(*unit.Factor, start, unit.Exact);
            for (int other = 0; other < static_cast<int>(factors.size()); ++other) {
                box.Rescale(other);
                box.Rescale(start);
            }
            // Both the exact factor and the double must survive the round trips unchanged.
            EXPECT_EQ(box.Exact(start), unit.Exact) << box.Text();
            EXPECT_EQ(Bits(box.Factor(start)), Bits(*unit.Factor)) << box.Text();
            ++exact;
        }
    }
    EXPECT_GT(exact, 400);
}

namespace {

// A unit the user defines in the shipped 长度 against 市尺 (= 1/3 米), through the editor's
// arithmetic and the unit list's statements, then read back as ConvDesk's main window does.
class UserUnitTest : public ::testing::Test {
protected:
    test::TempDataDir dir;
    db::TDMMain dm{dir.DataDir()};
    int length = 0, chi = 0, metre = 0;

    // Finds 长度 and then 市尺 and 米 in it by name; the ASSERT stops a test before a zero category id
    // is used.
    void SetUp() override {
        for (const auto &category : db::ReadCategoryTable(dm))
            if (category.Name == "长度")
                length = category.Id;
        ASSERT_NE(length, 0);
        chi = Id("市尺");
        metre = Id("米");
    }

    // Looks up a unit id by name in 长度, recording a failure and returning 0 when no unit has that
    // name.
    int Id(const std::string &name) {
        for (const auto &unit : db::SelectUnits(dm, length))
            if (unit.Name == name)
                return unit.Id;
        ADD_FAILURE() << name;
        return 0;
    }

    // The definition the editor writes for `text` typed against `reference`.
    db::UnitDefinition Define(const std::string &name, const std::string &text, int reference,
                              int exceptUnitId = -1) {
        std::vector<std::optional<double>> factors;
        std::vector<std::optional<ExactFactor>> exacts;
        // Position of `reference` in the candidate list. The redefinition tests pass the edited
        // unit's own id as exceptUnitId to SelectReferenceUnits.
        int index = -1;
        for (const auto &ref : db::SelectReferenceUnits(dm, length, exceptUnitId)) {
            if (ref.Id == reference)
                index = static_cast<int>(factors.size());
            factors.push_back(ref.Factor);
            exacts.push_back(ref.Exact);
        }
        RatioBox box(factors, exacts);
        box.SetReference(index);
        box.SetText(text);
        EXPECT_EQ(box.Check(index), RatioBox::Verdict::Ok);
        // Name, category, the double factor, the reference id and the exact factor, which is empty
        // when the box formed none.
        return {name, length, box.Factor(index), reference, box.Exact(index)};
    }

    // value in `from` as 米, through the engine over the category as loaded.
    std::string ToMetre(const std::string &value, int from) {
        ConversionEngine engine;
        const auto units = db::SelectUnits(dm, length);
        // f and t are positions in the list loaded here, not ids, because Calculate takes list
        // positions.
        int f = -1, t = -1;
        for (int i = 0; i < static_cast<int>(units.size()); ++i) {
            if (units[i].Id == from)
                f = i;
            if (units[i].Id == metre)
                t = i;
        }
        engine.SetUnits(units);
        return engine.Calculate(value, f, t);
    }

    std::optional<ExactFactor> StoredExact(int unit) {
        for (const auto &row : db::SelectUnits(dm, length))
            if (row.Id == unit)
                return row.Exact;
        return std::nullopt;
    }

    bool HasExactRow(int unit) {
        // Counts the unit's DWJQ rows directly, so a test can tell an absent row apart from one
        // that reads back empty.
        db::Statement s(dm.Database(), "select count(*) from DWJQ where DWID = ?");
        s.BindInt(1, unit);
        return s.Step() && s.ColumnInt(0) > 0;
    }
};

// Builds the exact factor num/den that stored factors are compared with, from a GMP rational and 0
// as its second argument.
ExactFactor Ratio(long num, long den) {
    return ExactFactor(mpq_class(num, den), 0);
}

} // namespace

TEST_F(UserUnitTest, AThirdOfAShiChiIsANinthOfAMetre) {
    // 1/3 typed against 市尺 (1/3 米) must be stored exactly as 1/9, and 1 of it reads
    // 0.111111111111111 米.
    const int unit = db::AddUnit(dm, Define("三分之一市尺", "1/3", chi));
    EXPECT_EQ(StoredExact(unit), Ratio(1, 9));
    EXPECT_EQ(ToMetre("1", unit), "0.111111111111111");
    // 9.000000000000045 / 9 = 1.000000000000005 exactly, a tie rounded away from zero; the
    // nearest doubles of the input and of 1/9 land below it.
    EXPECT_EQ(ToMetre("9.000000000000045", unit), "1.00000000000001");
}

TEST_F(UserUnitTest, EditingTheRatioKeepsItExact) {
    const int unit = db::AddUnit(dm, Define("三分之一市尺", "1/3", chi));
    // Redefined as 2/3 市尺, the unit must store 2/9. Then 4.5000000000000225 × 2/9 =
    // 1.000000000000005, the same tie as above, which only the exact factor rounds to
    // 1.00000000000001.
    db::UpdateUnit(dm, unit, Define("三分之一市尺", "2/3", chi, unit));
    EXPECT_EQ(StoredExact(unit), Ratio(2, 9));
    EXPECT_EQ(ToMetre("4.50000000000002250", unit), "1.00000000000001");
    // 1/10 市尺 is 1/30 米
    db::UpdateUnit(dm, unit, Define("三分之一市尺", "1/10", chi, unit));
    // 1/10 of 市尺 (1/3 米) must replace the stored factor with 1/30.
    EXPECT_EQ(StoredExact(unit), Ratio(1, 30));
}

TEST_F(UserUnitTest, AReferenceWithoutAnExactFactorGivesNone) {
    // 市尺 as an older Metrivo or another tool left it: no exact factor.
    db::DeleteExactFactor(dm, chi);
    // Without an exact factor for 市尺, the box multiplies the long double 1/3 by the stored double
    // 1/3, and the definition carries no exact factor.
    const db::UnitDefinition third = Define("三分之一市尺", "1/3", chi);
    EXPECT_FALSE(third.Exact);
    EXPECT_EQ(Bits(third.Factor), Bits(static_cast<double>(1.0L / 3 * (1.0 / 3))));
    const int unit = db::AddUnit(dm, third);
    // No DWJQ row is written for such a unit.
    EXPECT_FALSE(HasExactRow(unit));
    EXPECT_FALSE(StoredExact(unit));
    // converts through JBBZ as before: the rounded doubles miss the tie
    EXPECT_EQ(ToMetre("9.000000000000045", unit), "1");

    // A unit that had an exact factor and is redefined against such a reference loses it.
    const int exact = db::AddUnit(dm, Define("一市寸", "1/30", metre));
    // 1/30 against 米 is exact, so a DWJQ row exists. Redefining the unit as 0.1 市尺, the same
    // value, must remove that row rather than leave the earlier one.
    ASSERT_TRUE(HasExactRow(exact));
    db::UpdateUnit(dm, exact, Define("一市寸", "0.1", chi, exact));
    EXPECT_FALSE(HasExactRow(exact));
    EXPECT_FALSE(StoredExact(exact));
}
