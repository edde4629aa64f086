#include "ConversionEngine.h"

#include "Exceptions.h"
#include "NumberText.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace metrivo {

namespace {

int BitLength(unsigned __int128 x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? 128 - std::countl_zero(high)
                     : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// The common case without GMP: a typed value of at most 19 significant digits and factors
// whose numerators and denominators fit 64 bits, with π on both sides alike. The ratio of
// the pair is tried as it comes (two products, the usual terms are short), then in lowest
// terms. Nothing when it does not fit 128 bits.
std::optional<exact::Rounded> FastExact(std::string_view text, const ExactFactor &from,
                                        const ExactFactor &to) {
    using U128 = unsigned __int128;
    if (from.PiPower() != to.PiPower() || from.SmallNumerator() == 0 || to.SmallNumerator() == 0)
        return std::nullopt;
    const auto value = exact::ReadSmallDecimal(text);
    if (!value)
        return std::nullopt;
    std::uint64_t pf = from.SmallNumerator(), qf = from.SmallDenominator();
    std::uint64_t pt = to.SmallNumerator(), qt = to.SmallDenominator();
    const auto attempt = [&]() -> std::optional<exact::Rounded> {
        const U128 num = U128(pf) * qt;
        if (value->Digits != 0 && BitLength(value->Digits) + BitLength(num) > 128)
            return std::nullopt;
        return exact::RoundQuotient128(value->Negative, U128(value->Digits) * num, U128(qf) * pt,
                                       value->Exponent);
    };
    if (auto rounded = attempt())
        return rounded;
    const std::uint64_t g1 = std::gcd(pf, pt), g2 = std::gcd(qf, qt);
    if (g1 == 1 && g2 == 1)
        return std::nullopt;
    pf /= g1, pt /= g1, qf /= g2, qt /= g2;
    return attempt();
}

} // namespace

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
    if (IsScale(fromIndex) || IsScale(toIndex))
        return ScaleResult(text, fromIndex, toIndex);
    const long double from = Factor(fromIndex);
    const long double to = Factor(toIndex);
    if (auto exact = ExactResult(text, fromIndex, toIndex))
        return *std::move(exact);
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

std::optional<std::string> ConversionEngine::ExactResult(std::string_view text, int fromIndex,
                                                         int toIndex) const {
    const auto &from = Units[static_cast<std::size_t>(fromIndex)].Exact;
    const auto &to = Units[static_cast<std::size_t>(toIndex)].Exact;
    if (!from || !to)
        return std::nullopt;
    auto rounded = FastExact(text, *from, *to);
    if (!rounded) {
        const auto value = exact::ReadDecimal(text);
        assert(value); // a valid number is a decimal text
        rounded = exact::Convert(*value, *from, *to);
    }
    switch (rounded->Range) {
    case exact::Rounded::Kind::Normal:
        return rounded->Text();
    case exact::Rounded::Kind::TooLarge:
        throw EOverflow(kMsgOverflow);
    case exact::Rounded::Kind::TooSmall:
        break; // a subnormal double or 0, as ever
    }
    return std::nullopt;
}

bool ConversionEngine::IsScale(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Units.size())
        throw EListError(ListIndexMessage(index));
    return Units[static_cast<std::size_t>(index)].Kind != exact::ScaleKind::Plain;
}

std::string ConversionEngine::ScaleResult(std::string_view text, int fromIndex, int toIndex) const {
    const auto scale = [this](int index) {
        const Unit &unit = Units[static_cast<std::size_t>(index)];
        // A unit of another kind converts only exactly: no double stands for it.
        if (!unit.Exact)
            throw EConvertError(InvalidFloatMessage(""));
        return exact::UnitScale{unit.Kind, *unit.Exact, unit.Offset};
    };
    const exact::UnitScale from = scale(fromIndex), to = scale(toIndex);
    const auto value = exact::ReadDecimal(text);
    assert(value); // a valid number is a decimal text
    const exact::Rounded rounded = exact::ConvertScaled(*value, from, to);
    switch (rounded.Range) {
    case exact::Rounded::Kind::Normal:
        break;
    case exact::Rounded::Kind::TooLarge:
        throw EOverflow(kMsgOverflow);
    case exact::Rounded::Kind::TooSmall:
        return GeneralNumberText(0.0); // below the doubles, as the factor path shows it
    }
    return rounded.Text();
}

bool ConversionEngine::IsAcceptedKey(char32_t key) {
    return key == 8 || key == '-' || key == '.' || (key >= '0' && key <= '9') || key == 'E' ||
           key == 'e';
}

} // namespace metrivo
