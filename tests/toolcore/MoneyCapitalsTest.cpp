#include "MoneyCapitals.h"

#include "CapitalsReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace metrivo;

namespace {

struct Case {
    double amount;
    const char *capitals;
};

template <std::size_t N> void ExpectAll(const Case (&cases)[N]) {
    for (const Case &c : cases) {
        const std::string got = AmountToCapitals(c.amount);
        EXPECT_EQ(got, c.capitals) << "amount " << c.amount << " gave " << got;
    }
}

} // namespace

TEST(AmountToCapitals, AmountsAsCustomaryOnBills) {
    const Case cases[] = {
        {5, "伍元整"},
        {12, "壹拾贰元整"},
        {5.5, "伍元伍角"},
        {0.5, "伍角"},
        {0.1, "壹角"},
        {0.05, "伍分"},
        {1.05, "壹元零伍分"},
        {10.05, "壹拾元零伍分"},
        {100.5, "壹佰元伍角"},
        {200.30, "贰佰元叁角"},
        {2000.03, "贰仟元零叁分"},
        {3.14, "叁元壹角肆分"},
        {101, "壹佰零壹元整"},
        {110, "壹佰壹拾元整"},
        {1001, "壹仟零壹元整"},
        {10010, "壹万零壹拾元整"},
        {10100, "壹万零壹佰元整"},
        {100001, "壹拾万零壹元整"},
        {1000000, "壹佰万元整"},
        {1010101, "壹佰零壹万零壹佰零壹元整"},
        {60036000, "陆仟零叁万陆仟元整"},
        {7000000.07, "柒佰万元零柒分"},
        {100050000, "壹亿零伍万元整"},
        {123456789.12, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
        {1000000010000, "壹万亿零壹万元整"},
        {9999999999999.99, "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {-5, "负伍元整"},
        {-0.05, "负伍分"},
        {0.125, "壹角叁分"},
    };
    ExpectAll(cases);
}

// Runs of zeros inside a group leave one 零; zeros up to a group's unit leave none.
TEST(AmountToCapitals, ZerosInsideAndAcrossGroups) {
    const Case cases[] = {
        {10, "壹拾元整"},
        {10000, "壹万元整"},
        {100000, "壹拾万元整"},
        {1000001, "壹佰万零壹元整"},
        {10000100, "壹仟万零壹佰元整"},
        {10000000.10, "壹仟万元壹角"},
        {1010000000, "壹拾亿壹仟万元整"},
        {100010001, "壹亿零壹万零壹元整"},
        {20000000000.01, "贰佰亿元零壹分"},
        {1000100000000, "壹万零壹亿元整"},
    };
    ExpectAll(cases);
}

// A 万 group of four zeros under a non-zero 亿 group is left out; one 零 stands for it
// before a following non-zero group.
TEST(AmountToCapitals, EmptyWanGroupUnderYi) {
    const Case cases[] = {
        {100000000, "壹亿元整"},
        {100005000, "壹亿零伍仟元整"},
        {100000001, "壹亿零壹元整"},
        {100000000.05, "壹亿元零伍分"},
        {300000000.5, "叁亿元伍角"},
        {1000000000000, "壹万亿元整"},
        {1000000010000, "壹万亿零壹万元整"},
        {9000000000000.09, "玖万亿元零玖分"},
    };
    ExpectAll(cases);
}

// 整 follows every amount whose rounded cents are 00, however it was typed.
TEST(AmountToCapitals, WholeAfterRoundedYuan) {
    const Case cases[] = {
        {5.00, "伍元整"},  {4.999, "伍元整"},  {1.005, "壹元零壹分"},
        {1.001, "壹元整"}, {0.999, "壹元整"},  {99999.996, "壹拾万元整"},
        {5.5, "伍元伍角"}, {5.50, "伍元伍角"}, {1.05, "壹元零伍分"},
    };
    ExpectAll(cases);
}

TEST(AmountToCapitals, ZeroAmountsAreWrittenZeroYuan) {
    const Case cases[] = {
        {0, "零元整"},      {-0.0, "零元整"},
        {0.001, "零元整"},  {-0.001, "零元整"},
        {0.0049, "零元整"}, {std::numeric_limits<double>::denorm_min(), "零元整"},
    };
    ExpectAll(cases);
}

// A double is taken as its shortest decimal form, the text that was typed to make it;
// that text is rounded half up at the cents, not the binary value below or above it.
TEST(AmountToCapitals, DoubleRoundsAsItsShortestDecimal) {
    const Case cases[] = {
        {0.125, "壹角叁分"},
        {0.135, "壹角肆分"},
        {2.675, "贰元陆角捌分"}, // held as 2.67499999999999982...
        {1.115, "壹元壹角贰分"}, // held as 1.11499999999999999...
        {0.995, "壹元整"},
        {std::nextafter(0.005, 0.0), "零元整"}, // 0.004999999999999999
        {0.005, "壹分"},
        {9.995, "壹拾元整"},
        {9999999999999.995,
         "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"}, // ...994
        {-0.005, "负壹分"},
        {-2.675, "负贰元陆角捌分"},
        {-123.456, "负壹佰贰拾叁元肆角陆分"},
    };
    ExpectAll(cases);
}

TEST(FixedPointText, SixteenPositionsRightAligned) {
    const struct {
        double amount;
        const char *text;
    } cases[] = {
        {1234.5, "         1234.50"},
        {0, "            0.00"},
        {-0.05, "            0.05"},
        {0.995, "            1.00"},
        {9999999999999.99, "9999999999999.99"},
        {99999.996, "       100000.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FixedPointText(c.amount), c.text) << c.amount;
}

TEST(AmountToCapitals, RefusesMoreThanThirteenIntegerDigits) {
    const double refused[] = {
        1e13,
        -1e13,
        9999999999999.996, // rounds up to 10000000000000.00
        -9999999999999.996,
        1e300,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (double amount : refused) {
        try {
            AmountToCapitals(amount);
            ADD_FAILURE() << "accepted " << amount;
        } catch (const EAmountTooLarge &e) {
            EXPECT_EQ(e.ClassName(), "EAmountTooLarge");
            EXPECT_NE(std::string(e.what()).find("9999999999999.99"), std::string::npos);
        }
    }
}

namespace {

const std::u32string kDigits = U"零壹贰叁肆伍陆柒捌玖";

std::u32string Decode(const std::string &utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += b;
            ++i;
        } else {
            EXPECT_EQ(b & 0xF0, 0xE0) << "not a three-byte character";
            out +=
                char32_t(((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F));
            i += 3;
        }
    }
    return out;
}

// Reads capitals back into cents, independently of how they were written: digits are
// multiplied by the place unit that follows them; 万 and 亿 close a group. Returns
// nothing for a text that does not read as an amount.
std::optional<long long> ReadCapitals(const std::u32string &s) {
    std::size_t i = 0;
    const bool negative = !s.empty() && s[0] == U'负';
    if (negative)
        ++i;
    long long yi = 0, wan = 0, group = 0, cents = 0;
    int digit = -1;
    bool yuan = false;
    for (; i < s.size(); ++i) {
        const char32_t ch = s[i];
        const auto d = kDigits.find(ch);
        if (ch == U'零') {
            if (digit >= 0)
                return std::nullopt;
        } else if (d != std::u32string::npos) {
            if (digit >= 0)
                return std::nullopt;
            digit = static_cast<int>(d);
        } else if (ch == U'拾' || ch == U'佰' || ch == U'仟') {
            if (digit < 0)
                return std::nullopt;
            group += digit * (ch == U'拾' ? 10 : ch == U'佰' ? 100 : 1000);
            digit = -1;
        } else if (ch == U'万') {
            group += std::max(digit, 0);
            wan = group;
            group = 0;
            digit = -1;
        } else if (ch == U'亿') {
            yi = wan * 10000 + group + std::max(digit, 0);
            wan = group = 0;
            digit = -1;
        } else if (ch == U'元') {
            group = (yi * 10000 + wan) * 10000 + group + std::max(digit, 0);
            yuan = true;
            digit = -1;
        } else if (ch == U'角' || ch == U'分') {
            if (digit < 0)
                return std::nullopt;
            cents += digit * (ch == U'角' ? 10 : 1);
            digit = -1;
        } else if (ch == U'整') {
            if (i + 1 != s.size())
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (digit >= 0)
        return std::nullopt;
    const long long total = (yuan ? group * 100 : 0) + cents;
    return negative ? -total : total;
}

// The invariants every result keeps, whatever the amount.
void ExpectWellFormed(const std::u32string &s, const std::string &context) {
    static const std::u32string allowed = U"负零壹贰叁肆伍陆柒捌玖拾佰仟万亿元角分整";
    ASSERT_FALSE(s.empty()) << context;
    for (char32_t ch : s)
        ASSERT_NE(allowed.find(ch), std::u32string::npos) << context;
    EXPECT_EQ(s.find(U"零零"), std::u32string::npos) << context;
    EXPECT_NE(s.back(), U'零') << context;
    EXPECT_EQ(s.find(U'负', 1), std::u32string::npos) << context;
    EXPECT_NE(s.find_first_of(U"元角分"), std::u32string::npos) << context;
    EXPECT_EQ(s.find(U"亿万"), std::u32string::npos) << context;
}

} // namespace

// Random amounts typed with two decimals: the capitals read back to the same cents, 整
// exactly when the cents are 00, 负 exactly for a negative non-zero amount.
TEST(AmountToCapitalsFuzz, TypedCentAmountsReadBack) {
    std::mt19937_64 rng(20240611);
    for (int n = 0; n < 50000; ++n) {
        const int places = std::uniform_int_distribution<int>(0, 15)(rng);
        long long cents = 0;
        for (int k = 0; k < places; ++k) {
            // Zeros are common so that runs of skipped places are common too.
            const int d = std::uniform_int_distribution<int>(0, 3)(rng) == 0
                              ? 0
                              : std::uniform_int_distribution<int>(0, 9)(rng);
            cents = cents * 10 + d;
        }
        const bool negative = rng() & 1;
        const std::string typed = (negative ? "-" : "") + std::to_string(cents / 100) + "." +
                                  char('0' + cents / 10 % 10) + char('0' + cents % 10);
        double amount = 0;
        std::from_chars(typed.data(), typed.data() + typed.size(), amount);

        const std::u32string s = Decode(AmountToCapitals(amount));
        ExpectWellFormed(s, typed);
        const auto read = ReadCapitals(s);
        ASSERT_TRUE(read.has_value()) << typed;
        EXPECT_EQ(*read, negative ? -cents : cents) << typed;
        EXPECT_EQ(s.back() == U'整', cents % 100 == 0) << typed;
        EXPECT_EQ(s.front() == U'负', negative && cents != 0) << typed;
        if (HasFailure())
            return;
    }
}

// Random doubles of every magnitude up to the limit: well-formed capitals that read back
// to the fixed-point text, which lies within half a cent of the amount's shortest form.
TEST(AmountToCapitalsFuzz, ArbitraryDoublesStayWellFormed) {
    std::mt19937_64 rng(7130);
    for (int n = 0; n < 50000; ++n) {
        const double magnitude =
            std::pow(10.0, std::uniform_real_distribution<double>(-4, 13)(rng));
        const double amount =
            (rng() & 1 ? -1 : 1) * std::uniform_real_distribution<double>(0, magnitude)(rng);
        std::string text;
        try {
            text = FixedPointText(amount);
        } catch (const EAmountTooLarge &) {
            EXPECT_GE(std::fabs(amount), 9999999999999.995) << amount;
            continue;
        }
        long long cents = 0;
        for (char c : text)
            if (c >= '0' && c <= '9')
                cents = cents * 10 + (c - '0');
        // Half a cent, and the half unit in the last place by which the shortest decimal
        // form may differ from the double.
        const long double ulp = std::nextafter(std::fabs(amount), HUGE_VAL) - std::fabs(amount);
        EXPECT_LE(std::fabs(std::fabs(static_cast<long double>(amount)) * 100 - cents),
                  0.5L + 50 * ulp)
            << amount;

        const std::u32string s = Decode(AmountToCapitals(amount));
        ExpectWellFormed(s, text);
        const auto read = ReadCapitals(s);
        ASSERT_TRUE(read.has_value()) << amount;
        EXPECT_EQ(*read, amount < 0 ? -cents : cents) << amount;
        if (HasFailure())
            return;
    }
}

namespace {

struct TypedCase {
    const char *typed;
    const char *capitals;
};

template <std::size_t N> void ExpectAllTyped(const TypedCase (&cases)[N]) {
    for (const TypedCase &c : cases) {
        std::string got;
        try {
            got = TypedAmountToCapitals(c.typed);
        } catch (const std::exception &e) {
            got = std::string("threw ") + e.what();
        }
        EXPECT_EQ(got, c.capitals) << "typed \"" << c.typed << '"';
    }
}

} // namespace

// The typed decimal is rounded half up at the cents, exactly as written.
TEST(TypedAmountToCapitals, RoundsTheTypedDecimalHalfUp) {
    const TypedCase cases[] = {
        {"2.675", "贰元陆角捌分"},
        {"1.005", "壹元零壹分"},
        {"0.145", "壹角伍分"},
        {"4.999", "伍元整"},
        {"2908.7349999999999", "贰仟玖佰零捌元柒角叁分"}, // below the half cent, however held
        {"2908.735", "贰仟玖佰零捌元柒角肆分"},
        {"0.0049999999999999999999", "零元整"},
        {"0.005", "壹分"},
        {"-0.005", "负壹分"},
        {"-0.0049", "零元整"},
        {"-2.675", "负贰元陆角捌分"},
        {"9.995", "壹拾元整"},
        {"99999.995", "壹拾万元整"},
        {"9999999999999.994999", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"0.00", "零元整"},
        {"-0", "零元整"},
        {"5", "伍元整"},
        {"5.", "伍元整"},
        {".5", "伍角"},
        {"+7", "柒元整"},
        {"1e3", "壹仟元整"},
        {"2.675E1", "贰拾陆元柒角伍分"},
        {"12345e-4", "壹元贰角叁分"}, // 1.2345
        {"1e-99999999999", "零元整"},
        {"0000001.10", "壹元壹角"},
        {"100005000", "壹亿零伍仟元整"},
    };
    ExpectAllTyped(cases);
}

// Digits and an exponent of any length: the exponent read exactly as far as it matters,
// so one that cancels a hundred thousand digits and more gives the amount written.
TEST(TypedAmountToCapitals, ExponentCancelsAnyNumberOfDigits) {
    const std::string zeros(200000, '0');
    const std::string lastZeros(100001, '0');
    const struct {
        const char *what;
        std::string typed;
        const char *capitals;
    } rows[] = {
        {"decimals cancelled", "0." + zeros + "1e200001", "壹元整"},
        {"integer digits cancelled", "1" + zeros + "e-200000", "壹元整"},
        {"just past a hundred thousand", "1" + lastZeros + "e-100001", "壹元整"},
        {"decimals just past a hundred thousand", "0." + lastZeros + "5e100002", "伍元整"},
        {"cancelled to cents", "1" + zeros + "e-200002", "壹分"},
        {"a cent's half rounds up", "5" + zeros + "e-200003", "壹分"},
        {"below half a cent", "4" + zeros + "e-200003", "零元整"},
        {"huge negative exponent", "1" + zeros + "e-99999999999999999999999999", "零元整"},
        {"zero under a huge exponent", "0e99999999999999999999999999", "零元整"},
    };
    for (const auto &row : rows) {
        std::string got;
        try {
            got = TypedAmountToCapitals(row.typed);
        } catch (const std::exception &e) {
            got = std::string("threw ") + e.what();
        }
        EXPECT_EQ(got, row.capitals) << row.what;
    }
    for (const std::string &typed :
         {"0." + zeros + "1e200016", std::string("1e99999999999999999999999999"),
          "1" + zeros + "e-199987"})
        EXPECT_THROW(TypedAmountToCapitals(typed), EAmountTooLarge) << typed.size();
}

// What a Chinese user types: full-width forms, grouping commas, a yuan sign.
TEST(TypedAmountToCapitals, TakesFullWidthCommasAndTheYuanSign) {
    const TypedCase cases[] = {
        {"１２３．５", "壹佰贰拾叁元伍角"},
        {"１，２３４.５６", "壹仟贰佰叁拾肆元伍角陆分"},
        {"1,234.56", "壹仟贰佰叁拾肆元伍角陆分"},
        {"1,000", "壹仟元整"},
        {"12,345,678.9", "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元玖角"},
        {"¥1,000", "壹仟元整"},
        {"￥1,000.00", "壹仟元整"},
        {"￥ 12", "壹拾贰元整"},
        {" ¥5 ", "伍元整"},
        {"-¥5", "负伍元整"},
        {"¥-5", "负伍元整"},
        {"－５", "负伍元整"},
        {"\u3000５\u3000", "伍元整"},
        {"１Ｅ２", "壹佰元整"},
    };
    ExpectAllTyped(cases);
}

TEST(TypedAmountToCapitals, AnythingElseIsAConversionError) {
    for (const char *typed :
         {"",        " ",     "-",        ".",      "1-2",     "1.2.3", "--5", "1,23",
          "12,34.5", ",123",  "1,000,00", "1,0000", "1.000,5", "1.2,3", "1,",  "¥",
          "¥¥5",     "5¥",    "¥-¥5",     "1e",     "1e+",     "1 000", "$5",  "５元",
          "壹",      "1_000", "0x10",     "inf",    "nan"}) {
        try {
            TypedAmountToCapitals(typed);
            ADD_FAILURE() << "accepted \"" << typed << '"';
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(),
                      std::string("'") + typed + "' is not a valid floating point value");
        } catch (const std::exception &e) {
            ADD_FAILURE() << typed << ": " << e.what();
        }
    }
}

TEST(TypedAmountToCapitals, RefusesFromTenToTheThirteenth) {
    for (const char *typed : {"10000000000000", "9999999999999.995", "-9999999999999.995", "1e13",
                              "1e99999999999", "-1e20", "10,000,000,000,000"})
        EXPECT_THROW(TypedAmountToCapitals(typed), EAmountTooLarge) << typed;
}

TEST(TypedAmountToCapitals, RmbStandsBeforeTheCapitals) {
    EXPECT_EQ(TypedAmountToCapitals("5", RmbPrefix::With), "人民币伍元整");
    EXPECT_EQ(TypedAmountToCapitals("-0.05", RmbPrefix::With), "人民币负伍分");
    EXPECT_EQ(TypedAmountToCapitals("0", RmbPrefix::With), "人民币零元整");
    EXPECT_EQ(TypedAmountToCapitals("5", RmbPrefix::Without), "伍元整");
}

namespace {

// An independent reference: the typed text's integer and decimal digits as 128-bit
// integers, the cents rounded half up by integer division.
unsigned __int128 ReferenceCents(const std::string &integer, const std::string &decimals) {
    unsigned __int128 whole = 0, fraction = 0, scale = 1;
    for (char c : integer)
        whole = whole * 10 + static_cast<unsigned>(c - '0');
    for (char c : decimals) {
        fraction = fraction * 10 + static_cast<unsigned>(c - '0');
        scale *= 10;
    }
    // cents = round_half_up(whole * 100 + fraction * 100 / scale)
    const unsigned __int128 hundredths = fraction * 100;
    unsigned __int128 cents = whole * 100 + hundredths / scale;
    if ((hundredths % scale) * 2 >= scale)
        ++cents;
    return cents;
}

std::string Group(const std::string &integer) {
    std::string out;
    for (std::size_t k = 0; k < integer.size(); ++k) {
        if (k > 0 && (integer.size() - k) % 3 == 0)
            out += ',';
        out += integer[k];
    }
    return out;
}

std::string Widen(const std::string &ascii) {
    std::string out;
    for (char c : ascii) {
        if (c >= '0' && c <= '9')
            out += std::string("０１２３４５６７８９").substr(3 * (c - '0'), 3);
        else if (c == '.')
            out += "．";
        else if (c == ',')
            out += "，";
        else if (c == '-')
            out += "－";
        else
            out += c;
    }
    return out;
}

} // namespace

// A million random typed amounts (up to 14 integer digits, up to 8 decimals, some grouped,
// some full-width, some with a yuan sign) against the integer reference: the same cents
// read back from the capitals, 整 exactly at 00 cents, 负 exactly for a negative non-zero
// amount, and a refusal exactly from 10^13 on.
TEST(TypedAmountToCapitalsFuzz, AgreesWithAnIntegerReference) {
    std::mt19937_64 rng(8);
    const auto digit = [&rng](bool zeroLikely) {
        const bool zero = zeroLikely && std::uniform_int_distribution<int>(0, 2)(rng) == 0;
        return zero ? '0' : static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(rng));
    };
    for (int n = 0; n < 1'000'000; ++n) {
        std::string integer(std::uniform_int_distribution<int>(n % 7 == 0 ? 14 : 0, 14)(rng), '0');
        for (char &c : integer)
            c = digit(true);
        std::string decimals(std::uniform_int_distribution<int>(0, 8)(rng), '0');
        for (char &c : decimals)
            c = digit(false);
        // a half cent is common enough to be tried often
        if (decimals.size() >= 3 && n % 3 == 0)
            decimals[2] = '5';
        if (integer.empty() && decimals.empty())
            integer = "0";
        const bool negative = rng() & 1;
        std::string typed = (negative ? "-" : "") +
                            (n % 5 == 0 && integer.size() > 3 ? Group(integer) : integer) +
                            (decimals.empty() && n % 2 ? "" : "." + decimals);
        if (n % 11 == 0)
            typed = Widen(typed);
        if (n % 13 == 0)
            typed = "¥" + typed;

        const unsigned __int128 cents = ReferenceCents(integer, decimals);
        std::string capitals;
        try {
            capitals = TypedAmountToCapitals(typed);
        } catch (const EAmountTooLarge &) {
            ASSERT_GE(cents, static_cast<unsigned __int128>(1'000'000'000'000'000)) << typed;
            continue;
        }
        ASSERT_LT(cents, static_cast<unsigned __int128>(1'000'000'000'000'000)) << typed;
        const auto c = static_cast<long long>(cents);
        const std::u32string s = Decode(capitals);
        ExpectWellFormed(s, typed);
        const auto read = ReadCapitals(s);
        ASSERT_TRUE(read.has_value()) << typed;
        ASSERT_EQ(*read, negative ? -c : c) << typed << " gave " << capitals;
        ASSERT_EQ(s.back() == U'整', c % 100 == 0) << typed;
        ASSERT_EQ(s.front() == U'负', negative && c != 0) << typed;
    }
}

namespace {

struct StyledCase {
    const char *name;
    const char *typed;
    bool wholeAfterJiao;
    WholeMark whole;
    const char *capitals;
};

const StyledCase kStyledCases[] = {
    {"WholeAfterJiaoWhenAsked", "5.5", true, WholeMark::Zheng, "伍元伍角整"},
    {"WholeAfterJiaoBelowOne", "0.5", true, WholeMark::Zheng, "伍角整"},
    {"WholeAfterJiaoNegative", "-200.3", true, WholeMark::Zheng, "负贰佰元叁角整"},
    {"NeverAfterFen", "5.05", true, WholeMark::Zheng, "伍元零伍分"},
    {"NeverAfterJiaoAndFen", "5.55", true, WholeMark::Zheng, "伍元伍角伍分"},
    {"YuanAsBefore", "5", true, WholeMark::Zheng, "伍元整"},
    {"NoWholeAfterJiaoByDefault", "5.5", false, WholeMark::Zheng, "伍元伍角"},
    {"UprightWholeAfterYuan", "5", false, WholeMark::ZhengUpright, "伍元正"},
    {"UprightWholeAfterJiao", "5.5", true, WholeMark::ZhengUpright, "伍元伍角正"},
    {"UprightWholeOfZero", "0", false, WholeMark::ZhengUpright, "零元正"},
    {"UprightWholeNotAfterJiaoByDefault", "5.5", false, WholeMark::ZhengUpright, "伍元伍角"},
};

class StyledCapitals : public ::testing::TestWithParam<StyledCase> {};

} // namespace

TEST_P(StyledCapitals, WholeMarkWhereTheStyleAsks) {
    const StyledCase &c = GetParam();
    CapitalsStyle style;
    style.wholeAfterJiao = c.wholeAfterJiao;
    style.whole = c.whole;
    EXPECT_EQ(TypedAmountToCapitals(c.typed, style), c.capitals);
    style.prefix = RmbPrefix::With;
    EXPECT_EQ(TypedAmountToCapitals(c.typed, style), std::string("人民币") + c.capitals);
}

INSTANTIATE_TEST_SUITE_P(Table, StyledCapitals, ::testing::ValuesIn(kStyledCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The examples of the bank rules for bills, each with every form the rules allow: the
// text written is one of them, and each of them reads back to the amount without a note.
// Where zeros take in the 万 or 元 place before a 千 or 角 digit, the rules let one 零
// stand or none ("可以只写一个零字，也可以不写零字").
TEST(AmountToCapitals, OfficialExamplesOfTheBankRules) {
    struct Example {
        const char *typed;
        const char *amount;
        std::vector<std::string> allowed;
    };
    const Example examples[] = {
        {"1,409.50", "1409.50", {"人民币壹仟肆佰零玖元伍角", "人民币壹仟肆佰零玖元伍角整"}},
        {"6,007.14", "6007.14", {"人民币陆仟零柒元壹角肆分"}},
        {"1,680.32", "1680.32", {"人民币壹仟陆佰捌拾元零叁角贰分", "人民币壹仟陆佰捌拾元叁角贰分"}},
        {"107,000.53",
         "107000.53",
         {"人民币壹拾万柒仟元零伍角叁分", "人民币壹拾万零柒仟元伍角叁分",
          "人民币壹拾万柒仟元伍角叁分"}},
        {"16,409.02", "16409.02", {"人民币壹万陆仟肆佰零玖元零贰分"}},
        {"325.04", "325.04", {"人民币叁佰贰拾伍元零肆分"}},
    };
    for (const Example &e : examples) {
        for (const bool afterJiao : {false, true}) {
            CapitalsStyle style;
            style.prefix = RmbPrefix::With;
            style.wholeAfterJiao = afterJiao;
            const std::string written = TypedAmountToCapitals(e.typed, style);
            EXPECT_NE(std::find(e.allowed.begin(), e.allowed.end(), written), e.allowed.end())
                << e.typed << " gave " << written;
        }
        for (const std::string &form : e.allowed) {
            const CapitalsReading reading = CapitalsToAmount(form);
            EXPECT_EQ(PlainAmountText(reading.amount), e.amount) << form;
            EXPECT_TRUE(reading.notes.empty()) << form << ": " << reading.notes.front();
        }
    }
}
