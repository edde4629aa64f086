#pragma once
// What the error handlers write and show, without any GUI: the Error.log record and the
// Chinese text of every failure. ConvDesk's handler and the tools' standard display both
// take their texts from here, so a user never reads an engine's or a library's English.
// Text is UTF-8.

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

namespace metrivo::app {

// Line 3 keeps at most this many bytes of the active window's caption, counted in GBK.
inline constexpr std::size_t kCaptionBytes = 128;

// What the user reads about a failure that no table row names and whose message is not
// written for the user.
inline constexpr std::string_view kGenericErrorText = "程序出现了一个错误，这项操作没有完成。";

// How the user is told about an exception.
enum class ErrorDisplay {
    Standard,   // the standard display: the Chinese text, the application title as caption
    Translated, // the Chinese text, caption "警告"
    Silent,     // nothing at all
};

struct ErrorReaction {
    ErrorDisplay display = ErrorDisplay::Standard;
    std::string text; // what the user reads, in Chinese; empty only when Silent
};

// Looks the exception up in the translation table by its C++ type: the type must be the
// listed one exactly (a class derived from a listed one is not matched by it; the engine's
// EDBEngineError has rows of its own), then the listed texts are tried in order as
// case-sensitive substrings of its message (what()); every listed class ends with a row for
// any other message. Any other exception, ours or the library's, gets the standard display:
// its message as it is when the program wrote it for the user (it starts with a Chinese
// character), else kGenericErrorText.
ErrorReaction TranslateError(const std::exception &e);

// The Chinese text of an exception whichever way it is shown: TranslateError's text, or
// kGenericErrorText for a failure that is silenced in the handbook. Never empty.
std::string ErrorText(const std::exception &e);

// The class name Error.log records: our exceptions' own (Exception::ClassName), "Exception"
// for any other.
std::string ErrorClassName(const std::exception &e);

// The six-line Error.log record, each line ended by CR LF: separator, date and time,
// "ActiveWindow=" with the caption cut to kCaptionBytes GBK bytes at a character
// boundary, "ErrorClass=", "Msg=" with the message as it is, an empty line.
std::string ErrorRecord(std::string_view date, std::string_view time, std::string_view caption,
                        std::string_view className, std::string_view message);

} // namespace metrivo::app
