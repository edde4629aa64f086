#pragma once
// What one run of the command-line converter was asked to do, read from its arguments.
// Qt-free and free of the database, so the reading is tested on its own.

#include "NumberOptions.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace metrivo::cli {

// Exit statuses, the program's contract with scripts.
enum ExitStatus : int {
    kExitOk = 0,
    kExitUsage = 1,      // a usage error, an unknown or ambiguous name, nothing found
    kExitNoDatabase = 2, // the unit database cannot be opened
    kExitRefused = 3,    // a value the engine (or the money or temperature code) refuses
};

// A failure that ends a call (or, in a batch, one line) with a status and a Chinese message.
// Message() keeps every byte of it; what() stops at the first NUL the input brought in.
class Failure : public std::runtime_error {
public:
    Failure(ExitStatus status, const std::string &message)
        : std::runtime_error(message), message_(message), status_(status) {}
    ExitStatus Status() const { return status_; }
    const std::string &Message() const { return message_; }

private:
    std::string message_;
    ExitStatus status_;
};

enum class Action {
    Help,           // --help
    Convert,        // VALUE FROM TO, or VALUE-WITH-UNITS TO (then FROM is empty)
    Batch,          // no value: lines from standard input
    ListCategories, // -l
    ListUnits,      // -l 类别, or -c 类别 -l
    Search,         // -s 文本
    Money,          // money AMOUNT
    Temp,           // temp VALUE c|f|k
};

// The options of money: how the amount is written, or a date or capitals instead of it.
struct MoneyOptions {
    bool wholeAfterJiao = false;     // --zheng-after-jiao
    bool uprightWhole = false;       // --zheng-char 正
    std::optional<std::string> date; // --date: the date in capitals
    std::optional<std::string> read; // --read: capitals back to the amount
};

struct Invocation {
    Action action = Action::Batch;
    std::optional<std::string> category; // -c, or the category of -l
    std::string searchText;              // -s
    std::vector<std::string> operands;   // the operands after the action word, if any
    MoneyOptions money;                  // only with Action::Money
    NumberDisplay display;               // --digits, --group: how results are written
};

// Reads the arguments (without the program name). A word that is a number, "-3" or
// "-1.5e3" included, is a value and never an option; "--" ends the options. Throws
// Failure(kExitUsage) with a Chinese message for arguments that make no call.
Invocation ReadArguments(const std::vector<std::string> &args);

// One line of a batch, its fields pointing into the line.
struct BatchLine {
    Action action = Action::Convert; // Convert, Money or Temp
    std::string_view operands[3];    // value, from (empty: the value names units), to; ...
};

// Reads one line of a batch: "VALUE FROM TO", "VALUE-WITH-UNITS TO" (5尺3寸 米, 5 ft 8 in cm:
// all fields but the last), "money AMOUNT" or "temp VALUE c|f|k". Fields
// are separated by tabs when the line holds one (so names may contain blanks), otherwise
// by runs of blanks (ASCII or the ideographic blank). Nothing: a line of nothing but
// blanks and tabs.
// Throws Failure(kExitUsage) for a line of another shape.
std::optional<BatchLine> ReadBatchLine(std::string_view line);

// Whether a value names units (5尺3寸, 5 ft 8 in) rather than being a number or an
// expression alone: it holds a character that no number or expression uses. Such a value
// needs no source unit: "VALUE TO", or "VALUE1 VALUE2 TO" when the two are one amount
// (SplitsAnAmount). A value with a control character other than a tab names nothing.
bool ValueNamesUnits(std::string_view value);
// Whether value and middle are one amount split by a blank (5尺 3寸): value names units and
// middle holds a digit. "1米75 米" is a value and its source unit.
bool SplitsAnAmount(std::string_view value, std::string_view middle);

// The short usage text of --help.
const char *UsageText();

} // namespace metrivo::cli
