#pragma once
// What the application-wide error handler writes and shows, without any GUI: the Error.log
// record and the Chinese translation of the failures it recognises. Text is UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace metrivo::app {

// Line 3 keeps at most this many bytes of the active window's caption, counted in GBK.
inline constexpr std::size_t kCaptionBytes = 128;

// How the user is told about an exception.
enum class ErrorDisplay {
    Standard,   // the platform's standard display: the message, the application title
    Translated, // the Chinese text, caption "警告"
    Silent,     // nothing at all
};

struct ErrorReaction {
    ErrorDisplay display = ErrorDisplay::Standard;
    std::string text; // the Chinese text when Translated, empty otherwise
};

// Looks the exception up in the translation table: the class name must be equal
// (case-sensitive; a derived class under another name does not match), then the listed
// texts are tried in order as case-sensitive substrings of the message. No match, or an
// unknown class: Standard.
ErrorReaction TranslateError(std::string_view className, std::string_view message);

// The six-line Error.log record, each line ended by CR LF: separator, date and time,
// "ActiveWindow=" with the caption cut to kCaptionBytes GBK bytes at a character
// boundary, "ErrorClass=", "Msg=" with the message as it is, an empty line.
std::string ErrorRecord(std::string_view date, std::string_view time, std::string_view caption,
                        std::string_view className, std::string_view message);

} // namespace metrivo::app
