// The Qt-free part of the error handler: the translation table and the Error.log record.

#include "ErrorReport.h"

#include <gtest/gtest.h>

#include <string>

using namespace metrivo::app;

namespace {

const std::string kAccessViolationText =
    "系统检查到一个错误,请你记录当前窗口名称及做过何种操作。并与软件提供商联系！";

struct TranslationCase {
    const char *className;
    const char *message;
    ErrorDisplay display;
    std::string text;
};

TEST(TranslateError, TableRowsClassesAndOrder) {
    const TranslationCase cases[] = {
        {"EDatabaseError", "Field 'DWMC' must have a value", ErrorDisplay::Translated,
         "字段值不能为空！"},
        {"EDatabaseError", "Field 'DWMC' is required", ErrorDisplay::Standard, ""},
        // The engine's own class derives from EDatabaseError but is not listed.
        {"EDBEngineError", "Field 'DWMC' must have a value", ErrorDisplay::Standard, ""},
        {"EConvertError", "'2026-13-01' is not a valid date", ErrorDisplay::Translated,
         "输入的日期或时间不合法！"},
        {"EConvertError", "'x' is not a valid integer value", ErrorDisplay::Translated,
         "你输入的不是一个合法的整数！"},
        {"EConvertError", "'abc' is not a valid floating point value", ErrorDisplay::Translated,
         "你输入的不是一个合法的实数！"},
        // Both texts occur: the one listed first decides.
        {"EConvertError", "'x' is not a valid floating point value; is not a valid date",
         ErrorDisplay::Translated, "输入的日期或时间不合法！"},
        {"EConvertError", "'abc' IS NOT A VALID FLOATING POINT VALUE", ErrorDisplay::Standard, ""},
        {"econverterror", "'abc' is not a valid floating point value", ErrorDisplay::Standard, ""},
        {"EDivByZero", "Division by zero", ErrorDisplay::Translated, "除数不能为零！"},
        {"EZeroDivide", "Floating point division by zero", ErrorDisplay::Standard, ""},
        {"EAccessViolation",
         "Access violation at address 0040A1B2 in module 'IDDA3532.DLL'. Read of address 0",
         ErrorDisplay::Silent, ""},
        {"EAccessViolation",
         "Access violation at address 0040A1B2 in module 'idda3532.dll'. Read of address 0",
         ErrorDisplay::Translated, kAccessViolationText},
        {"EAccessViolation", "", ErrorDisplay::Translated, kAccessViolationText},
        {"EOleException", "该值与现有记录重复", ErrorDisplay::Translated, "记录重复！"},
        {"EOleException", "Violation of primary key constraint", ErrorDisplay::Translated,
         "记录重复！"},
        {"EOleException", "Violation of PRIMARY KEY constraint", ErrorDisplay::Standard, ""},
        {"Exception", "must have a value", ErrorDisplay::Standard, ""},
    };
    for (const TranslationCase &c : cases) {
        SCOPED_TRACE(std::string(c.className) + ": " + c.message);
        const ErrorReaction reaction = TranslateError(c.className, c.message);
        EXPECT_EQ(reaction.display, c.display);
        EXPECT_EQ(reaction.text, c.text);
    }
}

TEST(ErrorRecord, SixLinesWithCrLfAndTheMessageAsItIs) {
    EXPECT_EQ(ErrorRecord("2026/3/5", "UTC 14:03:07", "单位换算手册", "EListError",
                          "first line\nsecond line"),
              "===========================================\r\n"
              "2026/3/5  UTC 14:03:07\r\n"
              "ActiveWindow=单位换算手册\r\n"
              "ErrorClass=EListError\r\n"
              "Msg=first line\nsecond line\r\n"
              "\r\n");
}

std::string Repeat(const std::string &text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

TEST(ErrorRecord, CaptionKeepsAtMost128GbkBytesWholeCharacters) {
    const struct {
        std::string caption;
        std::string kept;
    } cases[] = {
        {"", ""},
        {Repeat("a", 128), Repeat("a", 128)},
        {Repeat("a", 129), Repeat("a", 128)},
        {Repeat("米", 64), Repeat("米", 64)},
        // The 64th character would end on byte 129: it goes whole.
        {"A" + Repeat("米", 64), "A" + Repeat("米", 63)},
        {Repeat("米", 63) + "ab", Repeat("米", 63) + "ab"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        const std::string record = ErrorRecord("d", "t", c.caption, "E", "m");
        const std::size_t begin = record.find("ActiveWindow=");
        const std::size_t end = record.find("\r\n", begin);
        EXPECT_EQ(record.substr(begin, end - begin), "ActiveWindow=" + c.kept);
    }
}

} // namespace
