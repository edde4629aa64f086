#include "ConversionEngine.h"

#include "Exceptions.h"
#include "NumberText.h"

#include <cmath>

namespace metrivo {

void ConversionEngine::LoadUnits(int categoryId) {
    Units.clear();
    for (auto &row : db::SelectUnits(dm_, categoryId))
        Units.push_back({row.Id, std::move(row.Name), std::move(row.FactorText)});
}

long double ConversionEngine::Factor(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Units.size())
        throw EListError(ListIndexMessage(index));
    // Each factor enters the computation as its 15-digit text, rounded to a double.
    return static_cast<double>(StrToFloat(Units[index].FactorText));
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
