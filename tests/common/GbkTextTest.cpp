#include "GbkText.h"

#include <gtest/gtest.h>

using namespace metrivo;

TEST(GbkText, CountsAsciiOneAndChineseTwo) {
    EXPECT_EQ(GbkByteCount(""), 0u);
    EXPECT_EQ(GbkByteCount("abc"), 3u);
    EXPECT_EQ(GbkByteCount("千米"), 4u);
    EXPECT_EQ(GbkByteCount("m千"), 3u);
}

// One rule for every byte limit: a character beyond the BMP, which GBK cannot encode, counts
// its GB18030 length, so that no name within 50 bytes needs more than 50 in any encoding.
TEST(GbkText, CountsEachCharacterByItsGbkOrGb18030Length) {
    const struct {
        const char *what;
        const char *utf8;
        std::size_t bytes;
    } cases[] = {
        {"empty", "", 0},
        {"ASCII, one each", "km/h", 4},
        {"a control character is ASCII", "\t", 1},
        {"Latin-1 beyond ASCII", "\u00B5m", 3}, // µm
        {"Chinese, two each", "千米", 4},
        {"the last BMP character", "\uFFFD", 2},
        {"beyond the BMP: Extension B", "\U00020000", 4}, // 𠀀
        {"beyond the BMP: an emoji", "\U0001F4CF", 4},    // 📏
        {"mixed", "m\u5343\U00020BB7", 7},                // m千𠮷
        {"a stray continuation byte", "\x80", 2},
        {"a sequence cut short", "\xE5\x8D", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GbkByteCount(c.utf8), c.bytes);
    }
}

TEST(GbkText, CutNeverSplitsACharacter) {
    EXPECT_EQ(CutToGbkBytes("千米千米", 4), "千米");
    EXPECT_EQ(CutToGbkBytes("千米千米", 5), "千米");
    EXPECT_EQ(CutToGbkBytes("a千米", 4), "a千");
    EXPECT_EQ(CutToGbkBytes("abc", 10), "abc");
    EXPECT_EQ(CutToGbkBytes("千", 1), "");
    EXPECT_EQ(CutToGbkBytes("a\U00020000", 4), "a");
    EXPECT_EQ(CutToGbkBytes("a\U00020000", 5), "a\U00020000");
}
