#pragma once
// The ratio of the unit editor: "one of this unit equals <ratio> of the reference unit".
// Qt-free, so that the arithmetic is tested without windows and over the shipped units.

#include "ExactNumber.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace metrivo {

// A ratio text: a valid number (see ParseValidNumber), or a fraction a/b of two valid
// numbers divided in extended precision, because units are defined in law as fractions
// (市尺 = 1/3 米, 坪 = 400/121 平方米). Blanks and control characters around the whole
// text are ignored. Nothing for anything else: an empty side, more than one "/", inner
// blanks. b = 0 gives an infinity or NaN, which RatioBox::Check refuses.
std::optional<long double> ParseRatio(std::string_view text);

// The typed characters the ratio box takes: those of the input box, and "/".
bool IsAcceptedRatioKey(char32_t key);

// The ratio box as a value: the base factors of the reference units (index-aligned with
// the editor's reference box), the reference the text was last expressed against by the
// program (the editor's PrevRefIndex) and the text. The text is read against the reference
// the box shows (the selected one). The base amount behind a text the program wrote itself
// is kept at full precision, so that an untouched definition, or one only rescaled to other
// references and back, gives back the stored factor bit for bit; a text the user changed is
// computed from what it says.
//
// Beside the doubles the box keeps the references' exact factors (nothing where a reference
// has none): a ratio typed against a reference with an exact factor is read exactly and
// defines an exact factor too, and the double written for it is that factor's nearest one.
class RatioBox {
public:
    // Nothing for a reference unit whose JBBZ is NULL. referenceExact is index-aligned with
    // referenceFactors, or empty when no reference has an exact factor.
    explicit RatioBox(std::vector<std::optional<double>> referenceFactors = {},
                      std::vector<std::optional<ExactFactor>> referenceExact = {});

    int Reference() const { return reference_; }
    const std::string &Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // Takes `index` as the reference the text is expressed against, without rescaling: the
    // starting selection (-1 when there is none), or the one in view when the user types.
    void SetReference(int index) { reference_ = index; }

    // Shows a stored base factor against reference `index`: the text becomes the general
    // number text of factor ÷ that reference's factor. Throws, changing nothing: EListError
    // for an index outside the references, EConvertError for a NULL reference factor,
    // EZeroDivide / EInvalidOp for a reference factor of 0, EOverflow past the double range.
    // exact: the unit's own exact factor, kept while the text stays the program's.
    void Show(double factor, int index, std::optional<ExactFactor> exact = std::nullopt);

    // The user chose another reference: the quantity the text defines against Reference(),
    // expressed against `index`. Throws, changing nothing (text and Reference() stay):
    // EConvertError "'<text>' is not a valid floating point value" when the text is no
    // ratio, and the errors of Show for the references.
    void Rescale(int index);

    enum class Verdict {
        Ok,
        Empty,       // the text is blank
        Invalid,     // not a number nor a fraction
        NotPositive, // the base factor would be zero, negative or not a number
        TooLarge,    // the base factor would be beyond the double range
    };
    // Judges the text, read against reference `selected`, as the editor's acceptance does.
    // Throws the reference errors of Show when that reference is unusable.
    Verdict Check(int selected) const;

    // The base factor the box defines against reference `selected`: the nearest double of
    // Exact(selected) when there is one, else ratio × that reference's factor rounded once
    // to a double. Valid only when Check(selected) is Ok.
    double Factor(int selected) const;

    // The exact base factor the box defines against reference `selected`: the text read
    // exactly times that reference's exact factor; for the program's own text, the factor it
    // was shown with. Nothing when the reference (or the shown unit) has none, or when the
    // product has no normal nearest double. Valid only when Check(selected) is Ok.
    std::optional<ExactFactor> Exact(int selected) const;

private:
    long double ReferenceFactor(int index) const;
    void Express(long double quantity, std::optional<ExactFactor> exact, int index);
    // Base units behind the current text read against `index`; EConvertError when it is no
    // ratio.
    long double Quantity(int index) const;
    bool Untouched(int index) const {
        return shownText_ && *shownText_ == text_ && index == reference_;
    }

    std::vector<std::optional<double>> factors_;
    std::vector<std::optional<ExactFactor>> exact_;
    int reference_ = -1;
    std::string text_;
    // The text the program wrote last and the exact base amount behind it.
    std::optional<std::string> shownText_;
    long double shownQuantity_ = 0;
    std::optional<ExactFactor> shownExact_;
};

} // namespace metrivo
