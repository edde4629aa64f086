/*
 * Turns an exception into what the user reads and what Error.log records. TranslateError walks a
 * fixed table keyed by the exact dynamic type and a substring of the message. Failing that, it
 * uses the message itself when it begins with a CJK ideograph, else the generic text. ErrorText
 * builds on TranslateError so that it always returns some text. ErrorRecord formats the log lines
 * from parts the caller supplies.
 */
#include "ErrorReport.h"

#include "Exceptions.h"
#include "GbkText.h"
#include "Utf8.h"

#include <typeinfo>
#include <utility>

namespace metrivo::app {

namespace {

// One table row: a match on the exact type and a substring of what(), and the reaction it gives.
struct Translation {
    const std::type_info &type;
    std::string_view contains; // empty: any message
    ErrorDisplay display;
    // Empty only in the Silent row.
    std::string_view shown;
};

// Used by every row except the Silent one.
constexpr auto T = ErrorDisplay::Translated;

constexpr std::string_view kZeroDivisor = "除数不能为零！";
constexpr std::string_view kDatabaseFailed = "数据库操作失败，这项操作没有完成。";
constexpr std::string_view kDatabaseBroken =
    "数据库操作失败：数据库文件已损坏，或者不是本程序的数据库。";
constexpr std::string_view kDatabaseLocked =
    "数据库操作失败：数据库正被另一个程序使用，请稍后再试。";

// Searched top to bottom; one class's rows stay together, so the first row that matches
// is the one the listed order picks. Each class ends with a row for any other message.
// The engine's messages are SQLite's own texts.
const Translation kTranslations[] = {
    {typeid(EDatabaseError), "must have a value", T, "字段值不能为空！"},
    {typeid(EDatabaseError), "", T, kDatabaseFailed},
    {typeid(EDBEngineError), "database is locked", T, kDatabaseLocked},
    {typeid(EDBEngineError), "database table is locked", T, kDatabaseLocked},
    {typeid(EDBEngineError), "readonly database", T,
     "数据库操作失败：数据库文件是只读的，修改没有保存。"},
    {typeid(EDBEngineError), "database or disk is full", T,
     "数据库操作失败：磁盘已满，修改没有保存。请腾出磁盘空间后再试。"},
    {typeid(EDBEngineError), "disk I/O error", T,
     "数据库操作失败：读写磁盘时出错，请检查磁盘后再试。"},
    {typeid(EDBEngineError), "unable to open database file", T,
     "数据库操作失败：不能打开数据库文件。"},
    {typeid(EDBEngineError), "is not a database", T, kDatabaseBroken},
    {typeid(EDBEngineError), "malformed", T, kDatabaseBroken},
    {typeid(EDBEngineError), "no such table", T, kDatabaseBroken},
    {typeid(EDBEngineError), "", T, kDatabaseFailed},
    {typeid(EConvertError), "is not a valid date", T, "输入的日期或时间不合法！"},
    {typeid(EConvertError), "is not a valid integer value", T, "你输入的不是一个合法的整数！"},
    {typeid(EConvertError), "is not a valid floating point value", T,
     "你输入的不是一个合法的实数！"},
    {typeid(EConvertError), "", T, "你输入的内容不合法！"},
    {typeid(EDivByZero), "Division by zero", T, kZeroDivisor},
    {typeid(EDivByZero), "", T, kZeroDivisor},
    {typeid(EIntError), "", T, "整数运算出错！"},
    {typeid(EZeroDivide), "", T, kZeroDivisor},
    {typeid(EInvalidOp), "", T, "无效的浮点运算！"},
    {typeid(EOverflow), "", T, "数值太大，超出了能计算的范围！"},
    {typeid(EMathError), "", T, "数值计算出错！"},
    {typeid(EListError), "", T, "所选的项目不在列表中！"},
    {typeid(EAccessViolation), "IDDA3532.DLL", ErrorDisplay::Silent, ""},
    {typeid(EAccessViolation), "", T,
     "系统检查到一个错误,请你记录当前窗口名称及做过何种操作。并与软件提供商联系！"},
    {typeid(EOleException), "重复", T, "记录重复！"},
    {typeid(EOleException), "primary key", T, "记录重复！"},
    {typeid(EOleException), "", T, "系统组件报告了一个错误，这项操作没有完成。"},
};

// A message the program wrote for the user starts with a Chinese character (CJK
// ideographs, basic block and extension A); the engines' and libraries' do not.
bool WrittenForTheUser(std::string_view message) {
    // An empty message has no first character, so it counts as not written for the user.
    if (message.empty())
        return false;
    // A malformed first byte gives kMalformedUtf8, which lies outside both ranges, so such a
    // message falls back to the generic text.
    const char32_t first = DecodeUtf8(message, 0).CodePoint;
    return (first >= 0x4E00 && first <= 0x9FFF) || (first >= 0x3400 && first <= 0x4DBF);
}

// The first line of each record, marking where one record begins in the appended log.
constexpr std::string_view kSeparator = "===========================================";
constexpr std::string_view kLineEnd = "\r\n";

} // namespace

ErrorReaction TranslateError(const std::exception &e) {
    const std::string_view message = e.what();
    for (const Translation &row : kTranslations) {
        // typeid(e) is the dynamic type, so a derived class skips its base's rows. Finding an
        // empty contains returns 0, so each class's catch-all row matches any message, an empty
        // one included.
        if (row.type == typeid(e) && message.find(row.contains) != std::string_view::npos)
            return {row.display, std::string(row.shown)};
    }
    // Not in the table: the message is shown itself only if it starts with a CJK ideograph.
    return {ErrorDisplay::Standard,
            std::string(WrittenForTheUser(message) ? message : kGenericErrorText)};
}

std::string ErrorText(const std::exception &e) {
    ErrorReaction reaction = TranslateError(e);
    // Only the Silent row yields an empty text; it is replaced here, which keeps the result
    // non-empty.
    return reaction.text.empty() ? std::string(kGenericErrorText) : std::move(reaction.text);
}

std::string ErrorClassName(const std::exception &e) {
    // Only exceptions derived from the program's Exception class carry a name of their own.
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        return std::string(own->ClassName());
    return "Exception";
}

std::string ErrorRecord(std::string_view date, std::string_view time, std::string_view caption,
                        std::string_view className, std::string_view message) {
    std::string record;
    // Appends the parts in order, then ends the line with CR LF; an empty list gives an empty
    // line.
    auto line = [&record](std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts)
            record += part;
        record += kLineEnd;
    };
    line({kSeparator});
    line({date, "  ", time});
    // Only the caption is cut; the message on the Msg line goes in whole, however long.
    line({"ActiveWindow=", CutToGbkBytes(caption, kCaptionBytes)});
    line({"ErrorClass=", className});
    line({"Msg=", message});
    // The empty sixth line sets this record apart from the next record's separator.
    line({});
    return record;
}

} // namespace metrivo::app
