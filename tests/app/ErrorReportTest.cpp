// The Qt-free part of the error handler: the translation table and the Error.log record.

#include "ErrorReport.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>

using namespace metrivo::app;

namespace {

using metrivo::EAccessViolation;
using metrivo::EBelowAbsoluteZero;
using metrivo::EConvertError;
using metrivo::EDatabaseError;
using metrivo::EDBEngineError;
using metrivo::EDivByZero;
using metrivo::EIntError;
using metrivo::EInvalidOp;
using metrivo::EListError;
using metrivo::EMathError;
using metrivo::EOleException;
using metrivo::EOverflow;
using metrivo::Exception;
using metrivo::EZeroDivide;
using metrivo::EZeroReciprocal;

// Expected for an access violation outside the listed module, with or without text.
const std::string kAccessViolationText =
    "系统检查到一个错误,请你记录当前窗口名称及做过何种操作。并与软件提供商联系！";

// Expected for a database error that no more specific row matches.
const std::string kDatabaseFailed = "数据库操作失败，这项操作没有完成。";
// What the standard display shows for an error that has no row of its own.
const std::string kGeneric(kGenericErrorText);

// An exception of type E with this message, as a row of a table holds it.
template <class E> std::shared_ptr<const std::exception> Raised(const std::string &message) {
    // Held as a pointer to const std::exception, so rows of different classes fit one array while
    // the object's dynamic type stays E for the exact-type match.
    return std::make_shared<const E>(message);
}

// Derived from a listed class and named on its own: the listed rows do not apply to it.
class EConvertErrorOfOurs : public EConvertError {
public:
    using EConvertError::EConvertError;
    // The overridden ClassName gives it a name of its own, which ErrorClassName reports below.
    std::string_view ClassName() const noexcept override { return "EConvertErrorOfOurs"; }
};
// Derived from a listed class without a name of its own: a type of its own all the same.
class EUnnamedConvertError : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// One row: a name for the trace, the error, and the display kind and text that TranslateError must
// give.
struct TranslationCase {
    const char *name;
    std::shared_ptr<const std::exception> error;
    ErrorDisplay display;
    std::string text;
};

// The listed texts, kept exactly, the order in which they are tried, and that a class is
// matched by its exact type.
TEST(TranslateError, TableRowsClassesAndOrder) {
    // Worked cases: the row holding both the floating point text and the date text gets the date
    // text, because the date row is tried first. The upper-case floating point text matches no row
    // and gets the general EConvertError text. EDBEngineError derives from EDatabaseError, yet
    // with the field-empty text it gets kDatabaseFailed, because its class is matched exactly and
    // has rows of its own.
    const TranslationCase cases[] = {
        {"field left empty", Raised<EDatabaseError>("Field 'DWMC' must have a value"),
         ErrorDisplay::Translated, "字段值不能为空！"},
        {"other data-layer check", Raised<EDatabaseError>("Field 'DWMC' is required"),
         ErrorDisplay::Translated, kDatabaseFailed},
        // The engine's own class derives from EDatabaseError but has rows of its own.
        {"engine class, data-layer text", Raised<EDBEngineError>("Field 'DWMC' must have a value"),
         ErrorDisplay::Translated, kDatabaseFailed},
        {"date", Raised<EConvertError>("'2026-13-01' is not a valid date"),
         ErrorDisplay::Translated, "输入的日期或时间不合法！"},
        {"integer", Raised<EConvertError>("'x' is not a valid integer value"),
         ErrorDisplay::Translated, "你输入的不是一个合法的整数！"},
        {"floating point", Raised<EConvertError>("'abc' is not a valid floating point value"),
         ErrorDisplay::Translated, "你输入的不是一个合法的实数！"},
        // Both texts occur: the one listed first decides.
        {"first listed text decides",
         Raised<EConvertError>("'x' is not a valid floating point value; is not a valid date"),
         ErrorDisplay::Translated, "输入的日期或时间不合法！"},
        {"texts compared with case",
         Raised<EConvertError>("'abc' IS NOT A VALID FLOATING POINT VALUE"),
         ErrorDisplay::Translated, "你输入的内容不合法！"},
        {"derived class under its own name",
         Raised<EConvertErrorOfOurs>("'abc' is not a valid floating point value"),
         ErrorDisplay::Standard, kGeneric},
        {"derived class without a name of its own",
         Raised<EUnnamedConvertError>("'abc' is not a valid floating point value"),
         ErrorDisplay::Standard, kGeneric},
        {"integer division", Raised<EDivByZero>("Division by zero"), ErrorDisplay::Translated,
         "除数不能为零！"},
        {"access violation in the listed module",
         Raised<EAccessViolation>(
             "Access violation at address 0040A1B2 in module 'IDDA3532.DLL'. Read of address 0"),
         ErrorDisplay::Silent, ""},
        {"module name compared with case",
         Raised<EAccessViolation>(
             "Access violation at address 0040A1B2 in module 'idda3532.dll'. Read of address 0"),
         ErrorDisplay::Translated, kAccessViolationText},
        {"access violation without text", Raised<EAccessViolation>(""), ErrorDisplay::Translated,
         kAccessViolationText},
        {"duplicate in Chinese", Raised<EOleException>("该值与现有记录重复"),
         ErrorDisplay::Translated, "记录重复！"},
        {"duplicate key", Raised<EOleException>("Violation of primary key constraint"),
         ErrorDisplay::Translated, "记录重复！"},
        {"key text compared with case",
         Raised<EOleException>("Violation of PRIMARY KEY constraint"), ErrorDisplay::Translated,
         "系统组件报告了一个错误，这项操作没有完成。"},
        {"the root class is not listed", Raised<Exception>("must have a value"),
         ErrorDisplay::Standard, kGeneric},
    };
    // SCOPED_TRACE adds the row's name to any failure inside the loop.
    for (const TranslationCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ErrorReaction reaction = TranslateError(*c.error);
        // Both fields are compared; a Silent row expects an empty text.
        EXPECT_EQ(reaction.display, c.display);
        EXPECT_EQ(reaction.text, c.text);
    }
}

bool HasLatinLetter(const std::string &text) {
    // Only ASCII letters count: every byte of a UTF-8 Chinese character is 0x80 or more, which
    // falls outside both ranges whether char is signed or not.
    return std::any_of(text.begin(), text.end(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    });
}

// Every error the three programs raise, with the message it is raised with, reads as a
// Chinese sentence; the English stays in Error.log.
TEST(TranslateError, EveryErrorTheProgramsRaiseReadsChinese) {
    // Messages come from the same constants and builders, such as kMsgOverflow and
    // InvalidFloatMessage, that the raising code uses, so a changed message fails its row here.
    // The last rows show the split: messages written for the user come back unchanged with the
    // Standard display, while bad_alloc and a plain Exception get the general text whatever they
    // say.
    const TranslationCase cases[] = {
        {"overflow of a conversion", Raised<EOverflow>(metrivo::kMsgOverflow),
         ErrorDisplay::Translated, "数值太大，超出了能计算的范围！"},
        {"zero by zero", Raised<EInvalidOp>(metrivo::kMsgInvalidOp), ErrorDisplay::Translated,
         "无效的浮点运算！"},
        {"floating division by zero", Raised<EZeroDivide>(metrivo::kMsgZeroDivide),
         ErrorDisplay::Translated, "除数不能为零！"},
        {"other math error", Raised<EMathError>("Floating point underflow"),
         ErrorDisplay::Translated, "数值计算出错！"},
        {"list index", Raised<EListError>(metrivo::ListIndexMessage(-1)), ErrorDisplay::Translated,
         "所选的项目不在列表中！"},
        {"integer error", Raised<EIntError>("Integer overflow"), ErrorDisplay::Translated,
         "整数运算出错！"},
        {"integer division, other text", Raised<EDivByZero>("Integer divide"),
         ErrorDisplay::Translated, "除数不能为零！"},
        {"number typed with a unit", Raised<EConvertError>(metrivo::InvalidFloatMessage("12元")),
         ErrorDisplay::Translated, "你输入的不是一个合法的实数！"},
        {"number in capitals", Raised<EConvertError>(metrivo::InvalidFloatMessage("壹佰")),
         ErrorDisplay::Translated, "你输入的不是一个合法的实数！"},
        {"engine: locked", Raised<EDBEngineError>("database is locked"), ErrorDisplay::Translated,
         "数据库操作失败：数据库正被另一个程序使用，请稍后再试。"},
        {"engine: read-only", Raised<EDBEngineError>("attempt to write a readonly database"),
         ErrorDisplay::Translated, "数据库操作失败：数据库文件是只读的，修改没有保存。"},
        {"engine: disk full", Raised<EDBEngineError>("database or disk is full"),
         ErrorDisplay::Translated,
         "数据库操作失败：磁盘已满，修改没有保存。请腾出磁盘空间后再试。"},
        {"engine: I/O", Raised<EDBEngineError>("disk I/O error"), ErrorDisplay::Translated,
         "数据库操作失败：读写磁盘时出错，请检查磁盘后再试。"},
        {"engine: cannot open", Raised<EDBEngineError>("unable to open database file"),
         ErrorDisplay::Translated, "数据库操作失败：不能打开数据库文件。"},
        {"engine: not a database", Raised<EDBEngineError>("file is encrypted or is not a database"),
         ErrorDisplay::Translated, "数据库操作失败：数据库文件已损坏，或者不是本程序的数据库。"},
        {"engine: damaged", Raised<EDBEngineError>("database disk image is malformed"),
         ErrorDisplay::Translated, "数据库操作失败：数据库文件已损坏，或者不是本程序的数据库。"},
        {"engine: empty file", Raised<EDBEngineError>("no such table: DW"),
         ErrorDisplay::Translated, "数据库操作失败：数据库文件已损坏，或者不是本程序的数据库。"},
        {"engine: anything else", Raised<EDBEngineError>("constraint failed"),
         ErrorDisplay::Translated, kDatabaseFailed},
        {"data layer: no record", Raised<EDatabaseError>("Query: no current record"),
         ErrorDisplay::Translated, kDatabaseFailed},
        // A message written for the user is shown as it is.
        {"below absolute zero", Raised<EBelowAbsoluteZero>(metrivo::kMsgBelowAbsoluteZero),
         ErrorDisplay::Standard, metrivo::kMsgBelowAbsoluteZero},
        {"zero fuel consumption", Raised<EZeroReciprocal>(metrivo::kMsgZeroReciprocal),
         ErrorDisplay::Standard, metrivo::kMsgZeroReciprocal},
        {"library's English", std::make_shared<const std::bad_alloc>(), ErrorDisplay::Standard,
         kGeneric},
        {"not an exception", Raised<Exception>("Unknown exception"), ErrorDisplay::Standard,
         kGeneric},
        {"Chinese after English", Raised<Exception>("disk on fire: 磁盘"), ErrorDisplay::Standard,
         kGeneric},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ErrorReaction reaction = TranslateError(*c.error);
        EXPECT_EQ(reaction.display, c.display);
        EXPECT_EQ(reaction.text, c.text);
        // The shown text must hold no Latin letter, and ErrorText must return the same text for
        // each row, Standard rows included.
        EXPECT_FALSE(HasLatinLetter(reaction.text)) << reaction.text;
        EXPECT_EQ(ErrorText(*c.error), c.text);
    }
}

// What the tools' standard display shows has a text even where the handbook shows none.
TEST(ErrorText, NeverEmpty) {
    // A text that TranslateError may leave empty, as for the listed module, still yields the
    // general text here.
    EXPECT_EQ(ErrorText(EAccessViolation("in module 'IDDA3532.DLL'")), kGeneric);
    // An empty message gets the general text too.
    EXPECT_EQ(ErrorText(Exception("")), kGeneric);
    EXPECT_FALSE(HasLatinLetter(kGeneric));
}

// Line 4 of the record names the class as the program raised it.
TEST(ErrorClassName, OursByTheirOwnNameOthersAsException) {
    // Expected names: a class with its own ClassName is named by it, and a standard library
    // exception is reported as Exception.
    const struct {
        const char *name;
        std::shared_ptr<const std::exception> error;
        std::string className;
    } cases[] = {
        {"listed class", Raised<EConvertError>("x"), "EConvertError"},
        {"engine class", Raised<EDBEngineError>("x"), "EDBEngineError"},
        {"derived, named", Raised<EConvertErrorOfOurs>("x"), "EConvertErrorOfOurs"},
        {"the root", Raised<Exception>("x"), "Exception"},
        {"the library's", std::make_shared<const std::bad_alloc>(), "Exception"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorClassName(*c.error), c.className);
    }
}

TEST(ErrorRecord, SixLinesWithCrLfAndTheMessageAsItIs) {
    // The record is a separator line, then date and time joined by two spaces, then ActiveWindow=,
    // ErrorClass=, Msg= and an empty line, each ended by \r\n. A \n inside the message is kept as
    // it is.
    EXPECT_EQ(ErrorRecord("2026/3/5", "UTC 14:03:07", "单位换算手册", "EListError",
                          "first line\nsecond line"),
              "===========================================\r\n"
              "2026/3/5  UTC 14:03:07\r\n"
              "ActiveWindow=单位换算手册\r\n"
              "ErrorClass=EListError\r\n"
              "Msg=first line\nsecond line\r\n"
              "\r\n");
}

// Concatenates times copies; a count of zero or less gives an empty string.
std::string Repeat(const std::string &text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// In GBK an ASCII letter takes one byte and 米 takes two. So 64 × 米 is exactly 128 bytes. "A" plus
// 64 × 米 would be 129 bytes, so the last 米 is dropped whole. 63 × 米 plus "ab" is 128 bytes and is
// kept entire.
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
        // Only the caption varies; date, time, class and message are fixed short texts.
        const std::string record = ErrorRecord("d", "t", c.caption, "E", "m");
        // The kept caption runs from ActiveWindow= to the first \r\n after it, so end - begin is
        // that line's length without its line end.
        const std::size_t begin = record.find("ActiveWindow=");
        const std::size_t end = record.find("\r\n", begin);
        EXPECT_EQ(record.substr(begin, end - begin), "ActiveWindow=" + c.kept);
    }
}

} // namespace
