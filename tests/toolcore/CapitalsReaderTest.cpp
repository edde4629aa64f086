// Capitals read back: the amount, the notes on what the rules write differently, the
// position of the first character that cannot be read, and every text MoneyCaps writes.
#include "CapitalsReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace metrivo;

namespace {

// One table row: the test's name, the capitals text, the amount as PlainAmountText renders it (two
// decimals, a leading minus when negative), and the notes expected in the order they are given.
struct Reading {
    const char *name;
    const char *text;
    const char *amount;
    std::vector<std::string> notes;
};

// The rows before the blank line read with no note; the rows after it still give their amount, but
// with notes. A note's character number counts from 1 and includes any 人民币 prefix: in "人民币拾万两仟肆元",
// 两 is the 6th character.
const Reading kReadings[] = {
    {"WholeYuan", "壹仟零壹元整", "1001.00", {}},
    {"RmbBefore", "人民币壹仟零壹元整", "1001.00", {}},
    {"RoundYuanAndUprightWhole", "壹仟零壹圆正", "1001.00", {}},
    {"TraditionalForms", "貳萬陸仟參佰圓整", "26300.00", {}},
    {"BlanksAround", " \t壹元整\u3000", "1.00", {}},
    {"JiaoOnly", "伍角", "0.50", {}},
    {"FenOnly", "伍分", "0.05", {}},
    {"JiaoWithWhole", "伍元伍角整", "5.50", {}},
    {"ZeroAmount", "零元整", "0.00", {}},
    {"Negative", "负伍元整", "-5.00", {}},
    {"NegativeAfterRmb", "人民币负伍分", "-0.05", {}},
    {"TenThousandYi", "壹万亿零壹万元整", "1000000010000.00", {}},
    {"EmptyWanGroupUnderYi", "壹亿零伍仟元整", "100005000.00", {}},
    {"Largest",
     "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分",
     "9999999999999.99",
     {}},
    {"ZeroBeforeJiaoMayStand", "壹仟陆佰捌拾元零叁角贰分", "1680.32", {}},
    {"ZeroBeforeJiaoMayGo", "壹仟陆佰捌拾元叁角贰分", "1680.32", {}},
    {"ZeroAfterWanMayStand", "壹拾万零柒仟元伍角叁分", "107000.53", {}},

    {"MissingWhole", "壹万零壹佰元", "10100.00", {"到元为止应写“整”"}},
    {"ZeroYuanMissingWhole", "零元", "0.00", {"到元为止应写“整”"}},
    {"WholeAfterFen", "叁元壹角肆分整", "3.14", {"“分”后面不写“整”"}},
    {"UprightWholeAfterFen", "叁元壹角肆分正", "3.14", {"“分”后面不写“正”"}},
    {"MissingZeroInsideGroup", "壹仟肆佰玖元伍角", "1409.50", {"第 5 个字“玖”前应写“零”"}},
    {"MissingZeroBeforeFen", "壹万陆仟肆佰零玖元贰分", "16409.02", {"第 10 个字“贰”前应写“零”"}},
    {"MissingZeroAcrossWan", "壹拾万柒佰元整", "100700.00", {"第 4 个字“柒”前应写“零”"}},
    {"MissingZeroAfterYi", "壹亿伍万元整", "100050000.00", {"第 3 个字“伍”前应写“零”"}},
    {"TenWithoutOne", "拾元整", "10.00", {"开头的“拾”应写作“壹拾”"}},
    {"TenWithoutOneBeforeWan", "拾伍万元整", "150000.00", {"开头的“拾”应写作“壹拾”"}},
    {"LiangForEr", "两佰元整", "200.00", {"第 1 个字“两”应写作“贰”"}},
    {"NeedlessZero", "壹仟零贰佰元整", "1200.00", {"第 3 个字“零”是多余的"}},
    {"DoubleZero", "壹仟零零壹元整", "1001.00", {"第 4 个字“零”是多余的"}},
    {"ZeroBeforeYuan", "壹拾零元整", "10.00", {"第 3 个字“零”是多余的"}},
    {"ZeroBeforeJiaoAfterDigit", "壹元零伍角", "1.50", {"第 3 个字“零”是多余的"}},
    {"SeveralMistakes",
     "人民币拾万两仟肆元",
     "102004.00",
     {"开头的“拾”应写作“壹拾”", "第 6 个字“两”应写作“贰”", "第 8 个字“肆”前应写“零”",
      "到元为止应写“整”"}},
};

class ReadCapitals : public ::testing::TestWithParam<Reading> {};

TEST_P(ReadCapitals, AmountAndNotes) {
    const Reading &r = GetParam();
    // No style is passed here, so the default rules apply, and those do not ask for 整 after a
    // closing 角 (see JiaoWithWhole and MissingWhole).
    const CapitalsReading got = CapitalsToAmount(r.text);
    EXPECT_EQ(PlainAmountText(got.amount), r.amount);
    EXPECT_EQ(got.notes, r.notes);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadCapitals, ::testing::ValuesIn(kReadings),
                         [](const auto &info) { return std::string(info.param.name); });

// wholeAfterJiao only adds the demand for 整 when the text stops at 角; text that ends at 分 still
// needs no 整, and the default style never asks for it.
TEST(ReadCapitalsRules, AccountingRulesWantWholeAfterJiao) {
    CapitalsStyle accounting;
    accounting.wholeAfterJiao = true;
    EXPECT_EQ(CapitalsToAmount("伍元伍角", accounting).notes,
              std::vector<std::string>{"到角为止应写“整”"});
    EXPECT_TRUE(CapitalsToAmount("伍元伍角整", accounting).notes.empty());
    EXPECT_TRUE(CapitalsToAmount("伍元伍角", {}).notes.empty());
    EXPECT_TRUE(CapitalsToAmount("伍元伍角伍分", accounting).notes.empty());
}

// position is the 1-based character number at which reading stops, and messagePart is a piece the
// message must contain.
struct Malformed {
    const char *name;
    const char *text;
    std::size_t position;
    const char *messagePart;
};

// Text that runs out reports the position one past its last character ("  " gives 3, "人民币" gives
// 4), and a text too large reports 1. Leading and trailing blanks are skipped, but a blank inside
// is refused. A byte that is not UTF-8 is counted as one character.
const Malformed kMalformed[] = {
    {"Empty", "", 1, "没有大写金额"},
    {"OnlyBlanks", "  ", 3, "没有大写金额"},
    {"LowercaseNumeral", "一元整", 1, "“一”不是大写金额用的字"},
    {"ArabicDigit", "壹元5角", 3, "“5”不是大写金额用的字"},
    {"BlankInside", "壹万 零壹元整", 3, "不是大写金额用的字"},
    {"TwoDigitsInARow", "壹贰元", 2, "“贰”不能出现在这里"},
    {"UnitsOutOfOrder", "壹佰贰仟元", 4, "“仟”不能出现在这里"},
    {"UnitTwice", "壹佰贰佰元", 4, "“佰”不能出现在这里"},
    {"NoMoneyUnit", "壹佰", 3, "不完整"},
    {"DigitWithoutUnit", "壹佰伍", 4, "不完整"},
    {"OnlyRmb", "人民币", 4, "不完整"},
    {"DanglingZero", "壹元零", 4, "不完整"},
    {"WholeAtStart", "整", 1, "“整”不能出现在这里"},
    {"YuanAtStart", "元整", 1, "“元”不能出现在这里"},
    {"YuanTwice", "壹元元", 3, "“元”不能出现在这里"},
    {"JiaoAfterFen", "伍分伍角", 3, "“伍”不能出现在这里"},
    {"MoreAfterWhole", "壹元整壹角", 4, "“壹”不能出现在这里"},
    {"WanTwice", "壹万壹万元", 4, "“万”不能出现在这里"},
    {"EmptyWanGroup", "壹亿万元整", 3, "“万”不能出现在这里"},
    {"YiTwice", "壹亿壹亿元", 4, "“亿”不能出现在这里"},
    {"JiaoInsideIntegerGroup", "壹拾伍角", 4, "“角”不能出现在这里"},
    {"JiaoWithoutYuanAfterWan", "壹万伍角", 4, "“角”不能出现在这里"},
    {"ZeroJiao", "壹元零角", 4, "“角”不能出现在这里"},
    {"ZeroAfterDigit", "壹零元", 2, "“零”不能出现在这里"},
    {"ZeroThenDigitAtStart", "零伍角", 2, "“伍”不能出现在这里"},
    {"TenInsideAmount", "壹佰拾元", 3, "“拾”不能出现在这里"},
    {"MinusInside", "伍负元", 2, "“负”不能出现在这里"},
    {"BrokenRmb", "人民伍元", 3, "“伍”"},
    {"RmbAfterMinus", "负人民币伍元", 2, "“人”不是大写金额用的字"},
    {"NotUtf8", "壹\xff元", 2, "UTF-8"},
    {"TooLarge", "壹拾万亿元整", 1, "太大"},
};

class ReadMalformedCapitals : public ::testing::TestWithParam<Malformed> {};

// Only ECapitalsUnreadable is caught, so any other exception escapes and gtest counts it as a
// failure.
TEST_P(ReadMalformedCapitals, RefusedAtTheFirstUnreadableCharacter) {
    const Malformed &m = GetParam();
    try {
        CapitalsToAmount(m.text);
        ADD_FAILURE() << "read";
    } catch (const ECapitalsUnreadable &e) {
        EXPECT_EQ(e.Position(), m.position) << e.Message();
        EXPECT_NE(e.Message().find(m.messagePart), std::string::npos) << e.Message();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ReadMalformedCapitals, ::testing::ValuesIn(kMalformed),
                         [](const auto &info) { return std::string(info.param.name); });

// A text far longer than any amount is refused at its first wrong character, and one of
// many needless zeros is read with a note for each: no step looks back over the text.
TEST(ReadCapitalsLength, LongTextsReadInOnePass) {
    std::string zeros = "壹万";
    for (int k = 0; k < 200000; ++k)
        zeros += "零";
    // 壹万, then 200000 零, then 壹元 gives 10001. The first 零 is needed because the 仟佰拾 places are
    // empty, and each of the other 199999 zeros draws a "needless" note.
    const CapitalsReading reading = CapitalsToAmount(zeros + "壹元整");
    EXPECT_EQ(PlainAmountText(reading.amount), "10001.00");
    EXPECT_EQ(reading.notes.size(), 199999u);
    try {
        CapitalsToAmount(zeros + "壹元整整");
        ADD_FAILURE() << "read";
    } catch (const ECapitalsUnreadable &e) {
        // 2 characters for 壹万, 200000 zeros and 3 for 壹元整 make 200005, so the extra 整 is character
        // 200006.
        EXPECT_EQ(e.Position(), 200006u);
    }
}

// Random amounts in every style: what MoneyCaps writes reads back to the same amount,
// with no note under the rules it was written by.
TEST(ReadCapitalsRoundTrip, EveryWrittenTextReadsBack) {
    // A fixed seed makes every run draw the same amounts, so a failure can be repeated.
    std::mt19937_64 rng(20261214);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> places(1, kMaxCentDigits);
    for (int n = 0; n < 1000000; ++n) {
        CentAmount amount;
        const int count = places(rng);
        for (int k = 0; k < count; ++k)
            amount.cents += static_cast<char>('0' + (rng() % 3 == 0 ? 0 : digit(rng)));
        // Leading zeros are stripped and an all-zero string becomes "0", which is the form the
        // reader's cents must match exactly.
        amount.cents.erase(0, amount.cents.find_first_not_of('0'));
        if (amount.cents.empty())
            amount.cents = "0";
        // Zero is never negative, since no sign is written for it.
        amount.negative = amount.cents != "0" && (rng() & 1);
        CapitalsStyle style;
        // The three low bits of n pick the prefix, wholeAfterJiao and the mark, so all eight
        // styles recur every eight amounts.
        style.prefix = n & 1 ? RmbPrefix::With : RmbPrefix::Without;
        style.wholeAfterJiao = n & 2;
        style.whole = n & 4 ? WholeMark::ZhengUpright : WholeMark::Zheng;
        const std::string capitals = AmountToCapitals(amount, style);
        const CapitalsReading reading = CapitalsToAmount(capitals, style);
        ASSERT_EQ(reading.amount.cents, amount.cents) << capitals;
        ASSERT_EQ(reading.amount.negative, amount.negative) << capitals;
        // notes.front() is only streamed when the assertion fails, which is exactly when notes is
        // not empty.
        ASSERT_TRUE(reading.notes.empty()) << capitals << ": " << reading.notes.front();
    }
}

} // namespace
