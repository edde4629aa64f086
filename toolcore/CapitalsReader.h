#pragma once
// Capitals read back to the amount they stand for, as a clerk checks a received bill: the
// amount, and what the rules for bills would write differently. Qt-free; texts are UTF-8.

#include "MoneyCapitals.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace metrivo {

// A text that is not an amount in capitals. The message is Chinese and names the
// character.
class ECapitalsUnreadable : public Exception {
public:
    ECapitalsUnreadable(const std::string &message, std::size_t position)
        : Exception(message), position_(position) {}
    std::string_view ClassName() const noexcept override { return "ECapitalsUnreadable"; }
    // The first character that cannot be read, counted from 1; one past the last character
    // where the text ends before the amount does.
    std::size_t Position() const { return position_; }

private:
    std::size_t position_;
};

struct CapitalsReading {
    CentAmount amount;
    // What the rules write differently, in Chinese, in the order of the text; empty when
    // the text keeps them.
    std::vector<std::string> notes;
};

// Reads an amount in capitals: an optional 人民币, an optional 负, the integer part ending
// in 元 (or 圆) with 亿, 万 and 拾佰仟 groups, 角 and 分, and 整 or 正 at the end. The
// traditional forms 貳 參 陸 萬 億 圓 are read as the rules ask. Blanks around the text are
// allowed, not inside it.
// Notes, in the style's rules (wholeAfterJiao: 整 after 角 is required too): a missing 整
// (到元为止应写“整”), 整 after 分, a missing or needless 零 (零 may be left out only where a run
// of zeros takes in the 亿, 万 or 元 place and the next digit is the 千 or 角 one), 拾 without
// 壹 at the start, 两 written for 贰.
// Throws ECapitalsUnreadable for any other text, with the position of the first character
// that cannot be read. Linear in the text's length.
CapitalsReading CapitalsToAmount(std::string_view text, const CapitalsStyle &rules = {});

// The amount with two decimals and a minus for a negative non-zero one: "1001.00", "-0.05".
std::string PlainAmountText(const CentAmount &amount);

} // namespace metrivo
