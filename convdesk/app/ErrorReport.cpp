#include "ErrorReport.h"

#include "GbkText.h"

namespace metrivo::app {

namespace {

struct Translation {
    std::string_view className;
    std::string_view contains; // empty: any message
    ErrorDisplay display;
    std::string_view shown;
};

// Searched top to bottom; one class's rows stay together, so the first row that matches
// is the one the listed order picks.
constexpr Translation kTranslations[] = {
    {"EDatabaseError", "must have a value", ErrorDisplay::Translated, "字段值不能为空！"},
    {"EConvertError", "is not a valid date", ErrorDisplay::Translated, "输入的日期或时间不合法！"},
    {"EConvertError", "is not a valid integer value", ErrorDisplay::Translated,
     "你输入的不是一个合法的整数！"},
    {"EConvertError", "is not a valid floating point value", ErrorDisplay::Translated,
     "你输入的不是一个合法的实数！"},
    {"EDivByZero", "Division by zero", ErrorDisplay::Translated, "除数不能为零！"},
    {"EAccessViolation", "IDDA3532.DLL", ErrorDisplay::Silent, ""},
    {"EAccessViolation", "", ErrorDisplay::Translated,
     "系统检查到一个错误,请你记录当前窗口名称及做过何种操作。并与软件提供商联系！"},
    {"EOleException", "重复", ErrorDisplay::Translated, "记录重复！"},
    {"EOleException", "primary key", ErrorDisplay::Translated, "记录重复！"},
};

constexpr std::string_view kSeparator = "===========================================";
constexpr std::string_view kLineEnd = "\r\n";

} // namespace

ErrorReaction TranslateError(std::string_view className, std::string_view message) {
    for (const Translation &row : kTranslations) {
        if (row.className == className && message.find(row.contains) != std::string_view::npos)
            return {row.display, std::string(row.shown)};
    }
    return {};
}

std::string ErrorRecord(std::string_view date, std::string_view time, std::string_view caption,
                        std::string_view className, std::string_view message) {
    std::string record;
    auto line = [&record](std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts)
            record += part;
        record += kLineEnd;
    };
    line({kSeparator});
    line({date, "  ", time});
    line({"ActiveWindow=", CutToGbkBytes(caption, kCaptionBytes)});
    line({"ErrorClass=", className});
    line({"Msg=", message});
    line({});
    return record;
}

} // namespace metrivo::app
