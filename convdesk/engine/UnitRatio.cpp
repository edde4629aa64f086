/*
 * Parses ratio texts and runs the unit editor's ratio box. Show and Rescale both go through
 * Express, which computes the new text first and only then overwrites the shown state. Quantity,
 * Exact, Check and Factor read the current text against a reference. While the text and reference
 * are the ones the program last wrote, they return the kept full-precision values instead.
 */
#include "UnitRatio.h"

#include "ConversionEngine.h"
#include "Exceptions.h"
#include "NumberText.h"

#include <cassert>
#include <cfloat>
#include <cmath>

namespace metrivo {

std::optional<long double> ParseRatio(std::string_view text) {
    text = TrimControl(text);
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return text.empty() ? std::nullopt : ParseValidNumber(text);
    const std::string_view numerator = text.substr(0, slash);
    const std::string_view denominator = text.substr(slash + 1);
    // "1/2/3" splits at the first slash, and the rest still holds a slash, so it is refused.
    if (numerator.empty() || denominator.empty() || denominator.find('/') != std::string_view::npos)
        return std::nullopt;
    const auto a = ParseValidNumber(numerator);
    const auto b = ParseValidNumber(denominator);
    if (!a || !b)
        return std::nullopt;
    // No zero check is made here; a zero divisor gives an infinity or NaN.
    return *a / *b;
}

bool IsAcceptedRatioKey(char32_t key) {
    return key == '/' || ConversionEngine::IsAcceptedKey(key);
}

RatioBox::RatioBox(std::vector<std::optional<double>> referenceFactors,
                   std::vector<std::optional<ExactFactor>> referenceExact)
    : factors_(std::move(referenceFactors)), exact_(std::move(referenceExact)) {
    // Padding with nothing keeps exact_ indexable by every factor index, even when referenceExact
    // was empty.
    exact_.resize(factors_.size());
}

long double RatioBox::ReferenceFactor(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= factors_.size())
        throw EListError(ListIndexMessage(index));
    if (!factors_[index])
        throw EConvertError(InvalidFloatMessage(""));
    return *factors_[index];
}

long double RatioBox::Quantity(int index) const {
    // The kept quantity is returned instead of re-reading the rounded text, so an untouched
    // definition gives back its factor bit for bit.
    if (Untouched(index))
        return shownQuantity_;
    const auto ratio = ParseRatio(text_);
    if (!ratio)
        throw EConvertError(InvalidFloatMessage(text_));
    // For example, "1/3" against a reference factor of 1 gives 0.333… in long double.
    return *ratio * ReferenceFactor(index);
}

std::optional<ExactFactor> RatioBox::Exact(int selected) const {
    if (Untouched(selected))
        return shownExact_;
    if (selected < 0 || static_cast<std::size_t>(selected) >= exact_.size() || !exact_[selected])
        return std::nullopt;
    const auto ratio = ExactFactor::FromRatioText(TrimControl(text_));
    if (!ratio)
        return std::nullopt;
    // Multiplied exactly, so "1/3" against an exact reference stays a fraction.
    ExactFactor exact = *ratio * *exact_[selected];
    // Without a normal nearest double there is nothing, and Factor falls back to Quantity.
    if (!exact.NearestDouble())
        return std::nullopt;
    return exact;
}

void RatioBox::Show(double factor, int index, std::optional<ExactFactor> exact) {
    Express(factor, std::move(exact), index);
}

void RatioBox::Rescale(int index) {
    // Both values are read against the old reference, before Express moves reference_ to index.
    const long double quantity = Quantity(reference_);
    Express(quantity, Exact(reference_), index);
}

void RatioBox::Express(long double quantity, std::optional<ExactFactor> exact, int index) {
    const long double reference = ReferenceFactor(index);
    // A zero reference gives 0/0 for a zero quantity, an invalid operation, and otherwise a
    // division by zero.
    if (reference == 0) {
        if (quantity == 0)
            throw EInvalidOp(kMsgInvalidOp);
        throw EZeroDivide(kMsgZeroDivide);
    }
    std::string text = GeneralNumberText(RoundToDouble(quantity / reference));
    // Only now that nothing can fail any more does the box change.
    shownQuantity_ = quantity;
    shownText_ = text;
    shownExact_ = std::move(exact);
    text_ = std::move(text);
    reference_ = index;
}

RatioBox::Verdict RatioBox::Check(int selected) const {
    if (TrimControl(text_).empty())
        return Verdict::Empty;
    // The program's own text is not re-parsed; its kept quantity is judged instead.
    if (!Untouched(selected) && !ParseRatio(text_))
        return Verdict::Invalid;
    const long double quantity = Quantity(selected);
    // A long double above DBL_MAX cannot be stored; negative infinity counts as not positive.
    if (std::isinf(quantity) || quantity > DBL_MAX)
        return quantity > 0 ? Verdict::TooLarge : Verdict::NotPositive;
    // NaN fails the comparison; a positive amount too small for a double rounds to 0.
    if (!(quantity > 0) || static_cast<double>(quantity) == 0)
        return Verdict::NotPositive;
    return Verdict::Ok;
}

double RatioBox::Factor(int selected) const {
    assert(Check(selected) == Verdict::Ok);
    // When an exact factor exists, its nearest double wins over the long double product.
    if (const auto exact = Exact(selected))
        return *exact->NearestDouble();
    return static_cast<double>(Quantity(selected));
}

} // namespace metrivo
