#pragma once
// The run-time error classes of the three programs. Each carries the class name the
// error handler and the standard error display expect, and a message text. Code that on
// the original platform relied on the hardware or run-time library to raise (division by
// zero, overflow, a list index) checks and throws one of these instead.

#include <stdexcept>
#include <string>
#include <string_view>

namespace metrivo {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string &message) : std::runtime_error(message) {}
    // Name of the most derived class, compared case-sensitively by the error handler.
    virtual std::string_view ClassName() const noexcept { return "Exception"; }
    std::string Message() const { return what(); }
};

#define METRIVO_EXCEPTION(Name, Base)                                                              \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
        std::string_view ClassName() const noexcept override { return #Name; }                     \
    };

METRIVO_EXCEPTION(EConvertError, Exception)
METRIVO_EXCEPTION(EListError, Exception)
METRIVO_EXCEPTION(EMathError, Exception)
METRIVO_EXCEPTION(EZeroDivide, EMathError)
METRIVO_EXCEPTION(EInvalidOp, EMathError)
METRIVO_EXCEPTION(EOverflow, EMathError)
METRIVO_EXCEPTION(EIntError, Exception)
METRIVO_EXCEPTION(EDivByZero, EIntError)
METRIVO_EXCEPTION(EAccessViolation, Exception)
METRIVO_EXCEPTION(EOleException, Exception)
METRIVO_EXCEPTION(EDatabaseError, Exception)
// Values outside a scale's domain; their messages are Chinese and shown as they are.
METRIVO_EXCEPTION(EBelowAbsoluteZero, Exception)
METRIVO_EXCEPTION(EZeroReciprocal, Exception)
#undef METRIVO_EXCEPTION

// The database engine's own errors: derived from EDatabaseError but under their own
// name, so the error handler does not translate them. The code tells failures apart
// (the engine's extended result code; 0 when the engine gave none); the message is the
// engine's English text, for the log.
class EDBEngineError : public EDatabaseError {
public:
    explicit EDBEngineError(const std::string &message, int code = 0)
        : EDatabaseError(message), code_(code) {}
    std::string_view ClassName() const noexcept override { return "EDBEngineError"; }
    int Code() const noexcept { return code_; }

private:
    int code_ = 0;
};

// The platform messages, kept in one place so that every raiser words them alike.
inline constexpr const char *kMsgZeroDivide = "Floating point division by zero";
inline constexpr const char *kMsgInvalidOp = "Invalid floating point operation";
inline constexpr const char *kMsgOverflow = "Floating point overflow";
inline constexpr const char *kMsgBelowAbsoluteZero =
    "低于绝对零度：温度不能低于 0 开尔文（-273.15 摄氏度、-459.67 华氏度）";
inline constexpr const char *kMsgZeroReciprocal =
    "数值不能为零：油耗或每单位燃料的里程为零时，换算结果为无穷大";

// "'abc' is not a valid floating point value"
std::string InvalidFloatMessage(std::string_view text);
// "List index out of bounds (5)"
std::string ListIndexMessage(long long index);

} // namespace metrivo
