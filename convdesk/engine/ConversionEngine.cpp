#include "ConversionEngine.h"

#include "Exceptions.h"
#include "NumberText.h"

#include <cmath>

namespace metrivo {

long double ConversionEngine::Factor(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Units.size())
        throw EListError(ListIndexMessage(index));
    // The stored double itself: its 15-digit text would make 3 市尺 read 0.999999999999999 米.
    const auto &factor = Units[index].Factor;
    if (!factor)
        throw EConvertError(InvalidFloatMessage("")); // a NULL JBBZ reads as ""
    return *factor;
}

std::string ConversionEngine::Calculate(std::string_view inputText, int fromIndex,
                                        int toIndex) const {
    const std::string_view text = TrimControl(inputText);
    if (text.empty())
        return {};
    const auto value = ParseValidNumber(text);
    if (!value)
        return kInvalidInputText;
    const long double from = Factor(fromIndex);
    const long double to = Factor(toIndex);
    const long double product = *value * from;
    if (to == 0) {
        if (product == 0)
            throw EInvalidOp(kMsgInvalidOp); // 0 / 0
        throw EZeroDivide(kMsgZeroDivide);
    }
    const long double quotient = product / to;
    if (!std::isfinite(product) || !std::isfinite(quotient))
        throw EOverflow(kMsgOverflow);
    return GeneralNumberText(RoundToDouble(quotient));
}

bool ConversionEngine::IsAcceptedKey(char32_t key) {
    return key == 8 || key == '-' || key == '.' || (key >= '0' && key <= '9') || key == 'E' ||
           key == 'e';
}

} // namespace metrivo
