/*
 * Reads the options --digits and --group, given either as "--digits=6" or as "--digits 6", into a
 * NumberDisplay. Each value is checked, and every error goes through BadValue, which adds a
 * pointer to --help.
 */
#include "NumberOptions.h"

#include "Invocation.h"

#include <string_view>

namespace metrivo::cli {

namespace {

[[noreturn]] void BadValue(const std::string &message) {
    throw Failure(kExitUsage, message + "（用 metrivo --help 查看用法）");
}

// Only one or two decimal digits pass this first check, so stoi cannot overflow. "07" is read as
// 7, while "0" and "16" fail the range check.
int DigitsOf(const std::string &value) {
    if (value.empty() || value.size() > 2 ||
        value.find_first_not_of("0123456789") != std::string::npos)
        BadValue("--digits 后面要有 1 到 15 的有效数字位数，不是“" + value + "”");
    const int digits = std::stoi(value);
    if (digits < 1 || digits > 15)
        BadValue("--digits 后面要有 1 到 15 的有效数字位数，不是“" + value + "”");
    return digits;
}

DigitGrouping GroupingOf(const std::string &value) {
    if (value == "none")
        return DigitGrouping::None;
    if (value == "thin")
        return DigitGrouping::ThinSpace;
    if (value == "comma")
        return DigitGrouping::Comma;
    // BadValue never returns, so no value is needed after it.
    BadValue("--group 后面只能是 none、thin 或 comma，不是“" + value + "”");
}

} // namespace

bool TakeNumberOption(const std::vector<std::string> &args, std::size_t &i,
                      NumberDisplay &display) {
    const std::string_view word = args[i];
    // With no '=', name is the whole word. A value of "--digits=" is empty and is rejected by
    // DigitsOf.
    std::string name(word.substr(0, word.find('=')));
    if (name != "--digits" && name != "--group")
        return false;
    std::string value;
    if (name.size() < word.size()) {
        value = std::string(word.substr(name.size() + 1));
    } else if (i + 1 < args.size()) {
        // The next argument is taken as the value whatever it is, even one that starts with '-'.
        value = args[++i];
    } else {
        BadValue(name + (name == "--digits" ? " 后面要有有效数字位数" : " 后面要有分组方式"));
    }
    if (name == "--digits")
        display.digits = DigitsOf(value);
    else
        display.grouping = GroupingOf(value);
    return true;
}

} // namespace metrivo::cli
