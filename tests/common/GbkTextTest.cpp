#include "GbkText.h"

#include <gtest/gtest.h>

using namespace metrivo;

TEST(GbkText, CountsAsciiOneAndChineseTwo) {
    EXPECT_EQ(GbkByteCount(""), 0u);
    EXPECT_EQ(GbkByteCount("abc"), 3u);
    EXPECT_EQ(GbkByteCount("千米"), 4u);
    EXPECT_EQ(GbkByteCount("m千"), 3u);
}

TEST(GbkText, CutNeverSplitsACharacter) {
    EXPECT_EQ(CutToGbkBytes("千米千米", 4), "千米");
    EXPECT_EQ(CutToGbkBytes("千米千米", 5), "千米");
    EXPECT_EQ(CutToGbkBytes("a千米", 4), "a千");
    EXPECT_EQ(CutToGbkBytes("abc", 10), "abc");
    EXPECT_EQ(CutToGbkBytes("千", 1), "");
}
