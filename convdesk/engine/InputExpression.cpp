/*
 * Reads a typed input into an exact amount: a recursive-descent Reader over the decoded,
 * operator-folded characters builds TypedAmount values, each a plain rational plus amounts per
 * unit position. Expression handles + and -, Term handles × and ÷, Unary and SignedPower handle
 * signs and right-associative ^, and Primary handles parentheses and runs of numbers with
 * magnitudes, percents and units. Units come only through the InputUnits callbacks Find, Name and
 * NextSmaller. Any refusal throws a Stop carrying the finished InputReading, which ReadInput
 * catches, so no rule has to pass failures back up. Every arithmetic step is bounded by CheckSize.
 */
#include "InputExpression.h"

#include "ExactNumber.h"
#include "NumberText.h"
#include "TypedText.h"
#include "Utf8.h"

#include <algorithm>
#include <optional>

namespace metrivo {

namespace {

// One character of the text: its ASCII form where it has one, and its bytes in the text.
struct Char {
    char32_t ch;
    std::size_t begin, end;
};

// Full-width operators and the typeset minus become ASCII, and everything else goes through
// FoldFullWidth, so the parser only ever compares against ASCII operator characters.
char32_t FoldOperator(char32_t ch) {
    switch (ch) {
    case U'＊':
        return U'*';
    case U'／':
        return U'/';
    case U'（':
        return U'(';
    case U'）':
        return U')';
    case U'＾':
        return U'^';
    case U'％':
        return U'%';
    case U'−': // the minus sign of typeset text
        return U'-';
    default:
        return FoldFullWidth(ch);
    }
}

// Each entry keeps its byte span in the original text, so messages can quote what was typed rather
// than the folded form: "5尺" gives ('5', 0, 1) and ('尺', 1, 4). A malformed sequence becomes
// U+FFFD, which counts as a name character and is reported as unreadable.
std::vector<Char> Decode(std::string_view s) {
    std::vector<Char> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char c = DecodeUtf8(s, i);
        const bool ok = c.CodePoint != kMalformedUtf8;
        out.push_back({ok ? FoldOperator(c.CodePoint) : char32_t(0xFFFD), i, i + c.Length});
        i += c.Length;
    }
    return out;
}

bool IsDigit(char32_t ch) {
    return ch >= U'0' && ch <= U'9';
}
bool IsBlank(char32_t ch) {
    // Every control character counts as a blank, not only the space, so tabs and line breaks
    // separate tokens.
    return ch <= 32;
}
bool IsOperator(char32_t ch) {
    return ch == U'+' || ch == U'-' || ch == U'*' || ch == U'/' || ch == U'×' || ch == U'÷' ||
           ch == U'^' || ch == U'%' || ch == U'(' || ch == U')';
}
// A character that may be part of a name (or a magnitude).
bool IsNameChar(char32_t ch) {
    // Letters, CJK characters, 'e' and the magnitude characters are all name characters, which is
    // why magnitudes and exponent letters must be checked against unit names before being read as
    // a magnitude or exponent.
    return !IsDigit(ch) && ch != U'.' && !IsBlank(ch) && !IsOperator(ch);
}
// The power of ten of a magnitude character; -1 for another character.
int Magnitude(char32_t ch) {
    switch (ch) {
    case U'百':
        return 2;
    case U'千':
        return 3;
    case U'万':
        return 4;
    case U'亿':
        return 8;
    default:
        return -1;
    }
}

// 10^|n|, inverted when n is negative: Pow10(3) = 1000 and Pow10(-2) = 1/100.
mpq_class Pow10(long n) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? -n : n));
    return n < 0 ? mpq_class(mpz_class(1), p) : mpq_class(p);
}

std::string Quoted(std::string_view text) {
    return "“" + std::string(text) + "”";
}

// Ends the reading with its answer; never leaves ReadInput.
struct Stop {
    InputReading reading;
};

// Throwing unwinds every level of the recursion at once; ReadInput is the only catcher and returns
// the reading unchanged.
[[noreturn]] void Refuse(InputReading::Kind kind, std::string reason,
                         InputReading::MathError error = InputReading::MathError::None) {
    InputReading r;
    r.Result = kind;
    r.Reason = std::move(reason);
    r.Error = error;
    throw Stop{std::move(r)};
}

[[noreturn]] void Unfinished() {
    Refuse(InputReading::Kind::Unfinished, {});
}

[[noreturn]] void Invalid(std::string reason) {
    Refuse(InputReading::Kind::Invalid, std::move(reason));
}

[[noreturn]] void NoNumber(InputReading::MathError error) {
    using E = InputReading::MathError;
    Refuse(InputReading::Kind::NoNumber,
           error == E::ZeroDivide   ? "除数为零，没有结果"
           : error == E::ZeroByZero ? "0 除以 0，没有确定的结果"
                                    : "数值太大，无法计算",
           error);
}

// Checking after every operation keeps each numerator and denominator within kMaxBits, so a long
// chain of products or powers is refused as TooLarge instead of growing without limit.
void CheckSize(const mpq_class &q) {
    if (mpz_sizeinbase(q.get_num_mpz_t(), 2) > kMaxBits ||
        mpz_sizeinbase(q.get_den_mpz_t(), 2) > kMaxBits)
        NoNumber(InputReading::MathError::TooLarge);
}

bool IsZero(const TypedAmount &a) {
    return a.Plain == 0 && std::all_of(a.InUnits.begin(), a.InUnits.end(),
                                       [](const auto &part) { return part.second == 0; });
}

// The existing entry for the unit is added to, so each unit position appears at most once in
// InUnits, in order of first appearance.
void AddInUnit(TypedAmount &a, int unit, const mpq_class &amount) {
    for (auto &[position, value] : a.InUnits)
        if (position == unit) {
            value += amount;
            CheckSize(value);
            return;
        }
    a.InUnits.emplace_back(unit, amount);
}

void Scale(TypedAmount &a, const mpq_class &by) {
    a.Plain *= by;
    CheckSize(a.Plain);
    for (auto &part : a.InUnits) {
        part.second *= by;
        CheckSize(part.second);
    }
}

// Plain and unit amounts cannot be mixed, though a plain 0 can: "5米+3" is Invalid, while "5米+0"
// and "5米+3寸" are accepted, with 3寸 kept under its own unit.
TypedAmount Sum(TypedAmount a, TypedAmount b, bool subtract) {
    if (subtract)
        Scale(b, -1);
    if ((a.HasUnits() && b.Plain != 0) || (b.HasUnits() && a.Plain != 0))
        Invalid("带单位的数不能与不带单位的数相加减");
    a.Plain += b.Plain;
    CheckSize(a.Plain);
    for (const auto &[unit, amount] : b.InUnits)
        AddInUnit(a, unit, amount);
    return a;
}

// Only one factor may carry units. The swap leaves the one with units in a, so the plain factor
// scales it: 2*(3米) and (3米)*2 both give 6 under 米.
TypedAmount Product(TypedAmount a, TypedAmount b) {
    if (a.HasUnits() && b.HasUnits())
        Invalid("两个带单位的数不能相乘");
    if (b.HasUnits())
        std::swap(a, b);
    Scale(a, b.Plain);
    return a;
}

TypedAmount Quotient(TypedAmount a, const TypedAmount &b) {
    // 1/2米: the unit binds to the 2, yet half a metre is meant.
    if (b.HasUnits() && !a.HasUnits() && b.InUnits.size() == 1 && b.Plain == 0) {
        const auto &[unit, amount] = b.InUnits.front();
        // "1/0米" is division by zero; "0/0米" has no determined result.
        if (amount == 0)
            NoNumber(a.Plain == 0 ? InputReading::MathError::ZeroByZero
                                  : InputReading::MathError::ZeroDivide);
        TypedAmount r;
        // The plain dividend goes into the divisor's unit: 1/2米 gives 1/2 under 米.
        r.InUnits.emplace_back(unit, a.Plain / amount);
        CheckSize(r.InUnits.front().second);
        return r;
    }
    if (b.HasUnits())
        Invalid("不能除以带单位的数");
    // ZeroByZero requires every part of the dividend to be 0, units included; "(3米)/0" is
    // ZeroDivide.
    if (b.Plain == 0)
        NoNumber(IsZero(a) ? InputReading::MathError::ZeroByZero
                           : InputReading::MathError::ZeroDivide);
    Scale(a, 1 / b.Plain);
    return a;
}

TypedAmount Power(const TypedAmount &base, const TypedAmount &exponent) {
    if (base.HasUnits() || exponent.HasUnits())
        Invalid("带单位的数不能乘方");
    if (exponent.Plain.get_den() != 1)
        Invalid("乘方的指数必须是整数");
    const mpz_class &e = exponent.Plain.get_num();
    const mpq_class &q = base.Plain;
    TypedAmount r;
    // Bases 0 and ±1 are answered before any size check because their powers never grow:
    // (-1)^1000001 is -1 however large the exponent.
    if (q == 0) {
        if (e < 0)
            NoNumber(InputReading::MathError::ZeroDivide);
        r.Plain = e == 0 ? 1 : 0;
        return r;
    }
    if (abs(q) == 1) {
        r.Plain = q < 0 && mpz_odd_p(e.get_mpz_t()) ? -1 : 1;
        return r;
    }
    // The result's size is estimated as the bits of the larger of numerator and denominator times
    // |e|. Base 10 (4 bits) to the 1000th is estimated at 4000 bits and compared against kMaxBits
    // before anything is computed.
    const std::size_t bits =
        std::max(mpz_sizeinbase(q.get_num_mpz_t(), 2), mpz_sizeinbase(q.get_den_mpz_t(), 2));
    if (!mpz_fits_slong_p(e.get_mpz_t()) ||
        bits * static_cast<std::size_t>(std::abs(e.get_si())) > kMaxBits)
        NoNumber(InputReading::MathError::TooLarge);
    const auto n = static_cast<unsigned long>(std::abs(e.get_si()));
    mpz_class num, den;
    mpz_pow_ui(num.get_mpz_t(), q.get_num_mpz_t(), n);
    mpz_pow_ui(den.get_mpz_t(), q.get_den_mpz_t(), n);
    // A negative exponent swaps numerator and denominator: (2/3)^-2 = 9/4. canonicalize moves the
    // sign to the numerator when a negative base is inverted.
    r.Plain = e > 0 ? mpq_class(num, den) : mpq_class(den, num);
    r.Plain.canonicalize();
    return r;
}

// A number with its magnitudes (1.5万 is 15000 with magnitude 4).
struct Group {
    mpq_class Value;
    int Magnitude = -1;
};

// pos_ indexes chars_, not bytes. Each rule reads from pos_, leaves it after what it consumed, and
// returns the amount.
class Reader {
public:
    Reader(std::string_view text, const InputUnits &units)
        : text_(text), chars_(Decode(text)), units_(units) {}

    // The whole text must be consumed: in "5米 abc" the leftover is quoted as "abc".
    TypedAmount Read() {
        SkipBlanks();
        TypedAmount value = Expression();
        SkipBlanks();
        if (pos_ < chars_.size())
            Invalid("无法识别" + Quoted(WordAt(pos_)));
        return value;
    }

private:
    bool AtEnd() const { return pos_ >= chars_.size(); }
    char32_t Peek() const { return AtEnd() ? 0 : chars_[pos_].ch; }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(Peek()))
            ++pos_;
    }
    std::string_view Bytes(std::size_t from, std::size_t to) const {
        // Takes the half-open character range [from, to) and maps it back to the original bytes;
        // to must be greater than from.
        return text_.substr(chars_[from].begin, chars_[to - 1].end - chars_[from].begin);
    }
    // What a message names: the run of name characters from i, or the one character there.
    std::string_view WordAt(std::size_t i) const {
        // A run of name characters or a run of digits and points is quoted whole; any other
        // character is quoted alone.
        std::size_t end = i + 1;
        if (IsNameChar(chars_[i].ch))
            while (end < chars_.size() && IsNameChar(chars_[end].ch))
                ++end;
        else if (IsDigit(chars_[i].ch) || chars_[i].ch == U'.')
            while (end < chars_.size() && (IsDigit(chars_[end].ch) || chars_[end].ch == U'.'))
                ++end;
        return Bytes(i, end);
    }

    TypedAmount Expression() {
        TypedAmount value = Term();
        for (;;) {
            SkipBlanks();
            const char32_t op = Peek();
            if (op != U'+' && op != U'-')
                return value;
            ++pos_;
            value = Sum(std::move(value), Term(), op == U'-');
        }
    }

    TypedAmount Term() {
        TypedAmount value = Unary();
        for (;;) {
            SkipBlanks();
            const char32_t op = Peek();
            const bool times = op == U'*' || op == U'×';
            if (!times && op != U'/' && op != U'÷')
                return value;
            ++pos_;
            value =
                times ? Product(std::move(value), Unary()) : Quotient(std::move(value), Unary());
        }
    }

    // Every nested sign, parenthesis and exponent passes through here, so depth_ counts nesting
    // and kMaxDepth bounds recursion.
    TypedAmount Unary() {
        // Each sign, parenthesis and power goes one level down: bounded, so that no text
        // runs the stack out.
        if (++depth_ > kMaxDepth)
            Invalid("括号或符号嵌套太深");
        TypedAmount value = SignedPower();
        --depth_;
        return value;
    }

    TypedAmount SignedPower() {
        SkipBlanks();
        const char32_t op = Peek();
        if (op == U'-' || op == U'+') {
            ++pos_;
            TypedAmount value = Unary();
            if (op == U'-')
                Scale(value, -1);
            return value;
        }
        TypedAmount base = Primary();
        SkipBlanks();
        if (Peek() != U'^')
            return base;
        ++pos_;
        // The exponent is read by Unary, which can itself contain ^, so the chain groups to the
        // right.
        return Power(base, Unary()); // 2^3^2 = 2^9, as written in mathematics
    }

    TypedAmount Primary() {
        SkipBlanks();
        // Text that ends where an operand is expected, such as "3+", is still being typed, so it
        // is Unfinished rather than Invalid.
        if (AtEnd())
            Unfinished();
        const char32_t ch = Peek();
        if (ch == U'(') {
            const std::size_t open = pos_++;
            TypedAmount inner = Expression();
            SkipBlanks();
            if (AtEnd())
                Unfinished();
            if (Peek() != U')')
                Invalid("无法识别" + Quoted(WordAt(pos_)));
            ++pos_;
            // A plain parenthesised value can start a run of amounts, so (1+2)米 is 3 under 米; one
            // that already has units is returned as it is.
            Percents(inner);
            if (inner.HasUnits())
                return inner;
            return Amounts(Group{inner.Plain, -1}, open);
        }
        if (IsDigit(ch) || ch == U'.') {
            const std::size_t start = pos_;
            Group first = NumberGroup();
            return Amounts(std::move(first), start);
        }
        if (IsNameChar(ch)) {
            // A known unit with no number before it, such as "米" alone, gets its own message
            // rather than "unreadable".
            std::size_t end = 0;
            if (const int unit = MatchUnit(end); unit >= 0)
                Invalid(Quoted(Bytes(pos_, end)) + "前面缺少数值");
        }
        Invalid("无法识别" + Quoted(WordAt(pos_)));
    }

    // Each percent sign divides by 100, so 50%% is 1/200.
    void Percents(TypedAmount &value) {
        for (SkipBlanks(); Peek() == U'%'; SkipBlanks()) {
            ++pos_;
            Scale(value, mpq_class(1, 100));
        }
    }

    // A number, then magnitudes and percent signs: 1.5万, 3千万, 15%.
    Group NumberGroup() {
        const std::size_t start = pos_;
        std::string literal;
        bool point = false;
        // Only the first point joins the literal. In "1.2.3" the second point is left for Amounts,
        // which refuses it.
        for (; !AtEnd() && (IsDigit(Peek()) || (Peek() == U'.' && !point)); ++pos_) {
            point = point || Peek() == U'.';
            literal += static_cast<char>(Peek());
        }
        ReadExponent(literal);
        // A number of thousands of digits is no amount anyone types: refused before GMP
        // reads it, so that its cost stays linear.
        if (literal.size() > kMaxNumberLength)
            Invalid("数值的位数太多");
        // Only a literal that ParseValidNumber accepts is read exactly, as its digits ×
        // 10^exponent, with the sign applied afterwards.
        if (!ParseValidNumber(literal))
            Invalid(Quoted(Bytes(start, pos_)) + "超出了数值的范围");
        const auto decimal = exact::ReadDecimal(literal);
        Group group{Pow10(decimal->Exponent) * mpq_class(decimal->Digits), -1};
        if (decimal->Negative)
            group.Value = -group.Value;
        group.Value.canonicalize();
        CheckSize(group.Value);
        // Magnitudes add as powers of ten: 3千万 is 3+4 = 7, so 3×10^7. A magnitude character that
        // begins a unit name stops the loop, which leaves 千米 in 5千米 for the unit match.
        for (; Magnitude(Peek()) >= 0; ++pos_) {
            std::size_t end = 0;
            if (MatchUnit(end) >= 0)
                break; // 千米 is a unit, not 千 米
            group.Magnitude = std::max(group.Magnitude, 0) + Magnitude(Peek());
            if (group.Magnitude > 24)
                NoNumber(InputReading::MathError::TooLarge);
        }
        if (group.Magnitude > 0)
            group.Value *= Pow10(group.Magnitude);
        TypedAmount percent;
        percent.Plain = group.Value;
        Percents(percent);
        group.Value = percent.Plain;
        return group;
    }

    // "E" with an optional sign and digits, or with nothing a name could continue.
    void ReadExponent(std::string &literal) {
        // "5e3" and "5E-2" take the exponent. In "5em" and "5 EB" the e starts a name and is left
        // alone. In "5e-(1)" only the e is taken and the sign is left for the operators.
        if (Peek() != U'e' && Peek() != U'E')
            return;
        std::size_t j = pos_ + 1;
        const bool sign = j < chars_.size() && (chars_[j].ch == U'+' || chars_[j].ch == U'-');
        j += sign ? 1 : 0;
        const bool digits = j < chars_.size() && IsDigit(chars_[j].ch);
        if (!digits && j < chars_.size()) {
            if (!sign && IsNameChar(chars_[j].ch))
                return;   // a name: 5 EB, 5em
            j = pos_ + 1; // "5e-(1)": the sign is an operator
        }
        for (; pos_ < j; ++pos_)
            literal += static_cast<char>(Peek());
        for (; digits && !AtEnd() && IsDigit(Peek()); ++pos_)
            literal += static_cast<char>(Peek());
    }

    // The unit whose name starts at pos_, the longest one; its end in end. -1 for none.
    int MatchUnit(std::size_t &end) const {
        // Gathers at most kMaxNameLength characters, stopping at blanks, +, * , × and ÷, then
        // tries ever shorter prefixes so that the longest known name wins. For "千米5" the prefix
        // "千米5" is tried before "千米". Since - and / do not stop the scan, a name containing them
        // can match.
        if (!units_.Find || AtEnd())
            return -1;
        std::size_t last = pos_;
        while (last < chars_.size() && last - pos_ < kMaxNameLength && !IsBlank(chars_[last].ch) &&
               chars_[last].ch != U'+' && chars_[last].ch != U'*' && chars_[last].ch != U'×' &&
               chars_[last].ch != U'÷')
            ++last;
        for (; last > pos_; --last)
            if (const int unit = units_.Find(Bytes(pos_, last)); unit >= 0) {
                end = last;
                return unit;
            }
        return -1;
    }

    std::string UnitName(int position) const {
        return units_.Name ? units_.Name(position) : std::string();
    }

    // The amounts written one after another from `first` on: 5尺3寸, 1米75, 3亿2千万,
    // 5 ft 8 in. The number `first` has been read.
    TypedAmount Amounts(Group first, std::size_t firstStart) {
        // pending holds a number not yet given a unit. In 5尺3寸, 5 goes to 尺 and 3 to 寸. In 1米75,
        // 75 is still pending at the end after 米, so Trailing gives it the next smaller unit. In
        // 3亿2千万, 2千万 (magnitude 7) is below 3亿 (magnitude 8), so it is added to the same number.
        TypedAmount sum;
        std::optional<mpq_class> pending = first.Value; // not yet given a unit
        int magnitude = first.Magnitude;
        int lastUnit = -1;
        std::size_t pendingStart = firstStart;
        for (;;) {
            const std::size_t beforeBlanks = pos_;
            SkipBlanks();
            std::size_t end = 0;
            const int unit = IsNameChar(Peek()) ? MatchUnit(end) : -1;
            // A number left without a unit after a unit is settled first, before the loop looks at
            // what follows it.
            if (pending && lastUnit >= 0 && unit < 0) {
                lastUnit = Trailing(sum, *pending, lastUnit, pendingStart);
                pending.reset();
            }
            if (unit >= 0) {
                if (!pending)
                    Invalid(Quoted(Bytes(pos_, end)) + "前面缺少数值");
                // A name character straight after the match means the longest match was only part
                // of a word, so "5米x" is refused as a whole word.
                if (end < chars_.size() && IsNameChar(chars_[end].ch))
                    Invalid("无法识别" + Quoted(WordAt(pos_)));
                AddInUnit(sum, unit, *pending);
                pending.reset();
                lastUnit = unit;
                magnitude = -1;
                pos_ = end;
            } else if (IsDigit(Peek()) || Peek() == U'.') {
                const std::size_t start = pos_;
                // Two plain numbers in a row with no magnitude between them, as in "5 3", are
                // unreadable.
                if (pending && magnitude < 0)
                    Invalid("无法识别" + Quoted(WordAt(start)));
                Group next = NumberGroup();
                if (pending) { // 1万5, 3亿2千万: the lower places of the same number
                    // Places must go down: in "3千5万", 5万 is not below 千 and is refused.
                    if (next.Magnitude >= magnitude)
                        Invalid("无法识别" + Quoted(Bytes(start, pos_)));
                    // A bare number after a magnitude fills the next place down: 1万5 is 10000 +
                    // 5×10^3 = 15000.
                    if (next.Magnitude < 0)
                        next.Value *= Pow10(magnitude - 1);
                    *pending += next.Value;
                    magnitude = next.Magnitude < 0 ? magnitude - 1 : next.Magnitude;
                } else {
                    pending = next.Value;
                    pendingStart = start;
                }
            } else {
                // Nothing of what follows is consumed, and the skipped blanks are left in place,
                // so the enclosing rule reads from the same point.
                pos_ = beforeBlanks;
                break;
            }
        }
        // A number that no unit ever followed stays plain; pending numbers after a unit were
        // already given one by Trailing.
        if (pending)
            sum.Plain = *pending;
        return sum;
    }

    // A number after the unit `after` without a unit of its own: the next smaller unit's.
    // Returns that unit.
    int Trailing(TypedAmount &sum, const mpq_class &amount, int after, std::size_t start) {
        // kNoMixedList means the unit is in no mixed list; any other negative means it is the
        // smallest unit of its list. Both are refused with the unit's name.
        const int next = units_.NextSmaller ? units_.NextSmaller(after) : InputUnits::kNoMixedList;
        const std::string number(Bytes(start, pos_ > start ? pos_ : start + 1));
        if (next == InputUnits::kNoMixedList)
            Invalid(Quoted(TrimControl(number)) + "没有单位：" + Quoted(UnitName(after)) +
                    "不在任何组合单位中，请写出单位");
        if (next < 0)
            Invalid(Quoted(TrimControl(number)) + "没有单位：" + Quoted(UnitName(after)) +
                    "已是组合单位中最小的单位");
        AddInUnit(sum, next, amount);
        return next;
    }

    std::string_view text_;
    std::vector<Char> chars_;
    const InputUnits &units_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    static constexpr int kMaxDepth = 200;
    static constexpr std::size_t kMaxNumberLength = 4096;
};

} // namespace

// Blank or control-only text gives the default reading. Over-long text is refused before any
// decoding.
InputReading ReadInput(std::string_view text, const InputUnits &units) {
    if (TrimControl(text).empty())
        return {};
    // No one types an expression this long: refused before it is decoded.
    if (text.size() > kMaxInputLength) {
        InputReading r;
        r.Result = InputReading::Kind::Invalid;
        r.Reason = "输入太长，无法识别";
        return r;
    }
    try {
        Reader reader(text, units);
        InputReading r;
        r.Result = InputReading::Kind::Value;
        r.Amount = reader.Read();
        return r;
    } catch (Stop &stop) {
        return std::move(stop.reading);
    }
}

// Only a plain space counts as a blank here, unlike IsBlank. Letters other than e and E are left
// to the unit names.
bool IsExpressionCharacter(char32_t ch) {
    ch = FoldOperator(ch);
    return IsDigit(ch) || ch == U'.' || ch == U' ' || IsOperator(ch) || Magnitude(ch) >= 0 ||
           ch == U'e' || ch == U'E';
}

} // namespace metrivo
