#include "TypedText.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

using namespace metrivo;

TEST(FoldFullWidth, NumberCharactersBecomeAscii) {
    const struct {
        const char *typed;
        const char *folded;
    } cases[] = {
        {"１２３．５", "123.5"},  {"－０．２５Ｅ＋３", "-0.25E+3"}, {"７ｅ－２", "7e-2"},
        {"１，２３４", "1,234"},  {"\u3000１２\u3000", " 12 "}, // ideographic blanks
        {"12.5", "12.5"},                                       // ASCII stays
        {"１元５角", "1元5角"},                                 // other characters stay
        {"￥１２", "￥12"},                                     // the yuan sign is not a digit
        {"Ｆ１２", "Ｆ12"},       // only Ｅ and ｅ among the letters
        {"\xef\xbc", "\xef\xbc"}, // a cut sequence is kept as it is
    };
    for (const auto &c : cases)
        EXPECT_EQ(FoldFullWidth(c.typed), c.folded) << c.typed;
    EXPECT_EQ(FoldFullWidth(U'９'), U'9');
    EXPECT_EQ(FoldFullWidth(U'ａ'), U'ａ');
}

TEST(TypedTextToDouble, ReadsFoldedTextAndNamesTheTypedTextWhenRefused) {
    EXPECT_EQ(TypedTextToDouble("１２３．５"), 123.5);
    EXPECT_EQ(TypedTextToDouble(" －４０ "), -40);
    try {
        TypedTextToDouble("１－２");
        ADD_FAILURE() << "accepted";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), "'１－２' is not a valid floating point value");
    }
    EXPECT_THROW(TypedTextToDouble("１Ｅ３１０"), EOverflow);
}
