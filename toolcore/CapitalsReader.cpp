/*
 * Reads a Chinese capital-numeral money amount, such as 壹佰元伍角, into a sign, a count of cents held
 * as a decimal digit string, and notes on where it departs from the usual way of writing it.
 * Characters decodes the UTF-8 text into classified characters, stopping after the first malformed
 * one. CapitalsParser::Scan then trims blanks, takes an optional 人民币 prefix and a minus, and feeds
 * each character to Take, a state machine over Stage and a few flags that turns characters into
 * tokens. PlaceDigits fixes each digit's power of ten from the section units after it; Cents lays
 * the digits out, and Notes checks the use of 零, 两 and 整. Any character the grammar cannot take
 * throws ECapitalsUnreadable with its 1-based position, and PlainAmountText formats a result as an
 * ordinary decimal with two places.
 */
#include "CapitalsReader.h"

#include "Utf8.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace metrivo {

namespace {

// Ten covers 拾, 佰 and 仟, with their power of ten as value. Wan and Yi are the section units; Yuan,
// Jiao and Fen are the money units.
enum class Kind { Digit, Zero, Ten, Wan, Yi, Yuan, Jiao, Fen, Whole, Minus, Blank, Other };

struct Glyph {
    char32_t ch;
    Kind kind;
    int value; // a digit's value; a place unit's power of ten
};

// Traditional and simplified forms share a kind and value. 两 and 兩 read as 2 but earn a note, and
// 正 counts as 整. Looked up by a linear search.
constexpr Glyph kGlyphs[] = {
    {U'零', Kind::Zero, 0},      {U'壹', Kind::Digit, 1}, {U'贰', Kind::Digit, 2},
    {U'貳', Kind::Digit, 2},     {U'两', Kind::Digit, 2}, {U'兩', Kind::Digit, 2},
    {U'叁', Kind::Digit, 3},     {U'參', Kind::Digit, 3}, {U'肆', Kind::Digit, 4},
    {U'伍', Kind::Digit, 5},     {U'陆', Kind::Digit, 6}, {U'陸', Kind::Digit, 6},
    {U'柒', Kind::Digit, 7},     {U'捌', Kind::Digit, 8}, {U'玖', Kind::Digit, 9},
    {U'拾', Kind::Ten, 1},       {U'佰', Kind::Ten, 2},   {U'仟', Kind::Ten, 3},
    {U'万', Kind::Wan, 4},       {U'萬', Kind::Wan, 4},   {U'亿', Kind::Yi, 8},
    {U'億', Kind::Yi, 8},        {U'元', Kind::Yuan, 0},  {U'圆', Kind::Yuan, 0},
    {U'圓', Kind::Yuan, 0},      {U'角', Kind::Jiao, -1}, {U'分', Kind::Fen, -2},
    {U'整', Kind::Whole, 0},     {U'正', Kind::Whole, 0}, {U'负', Kind::Minus, 0},
    {U'負', Kind::Minus, 0},     {U' ', Kind::Blank, 0},  {U'\t', Kind::Blank, 0},
    {U'\u3000', Kind::Blank, 0},
};

constexpr char32_t kRmb[] = {U'人', U'民', U'币'};
constexpr char32_t kMalformed = kMalformedUtf8;

// Places: 12 (万亿) down to 0 (元), -1 (角), -2 (分).
constexpr int kTopPlace = 12;
// Places 12 down to -2 make 15 slots. A digit of place p goes at index 12 - p, so place 12 is
// index 0 and 分 (-2) is index 14.
constexpr int kPlaces = 15;

// bytes views the caller's text, so a Char is only valid while that text lives, which holds within
// one CapitalsToAmount call.
struct Char {
    char32_t ch = 0;
    std::string_view bytes;
    Kind kind = Kind::Other;
    int value = 0;
};

// The code point at s[i] and its length; kMalformed with length 1 for a byte that starts
// no well-formed character.
char32_t Decode(std::string_view s, std::size_t i, std::size_t &length) {
    const Utf8Char c = DecodeUtf8(s, i);
    length = c.Length;
    return c.CodePoint == kMalformedUtf8 ? kMalformed : c.CodePoint;
}

// The characters of the text up to and including the first malformed one.
std::vector<Char> Characters(std::string_view s) {
    std::vector<Char> chars;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t length = 1;
        Char c;
        c.ch = Decode(s, i, length);
        c.bytes = s.substr(i, length);
        const auto glyph = std::find_if(std::begin(kGlyphs), std::end(kGlyphs),
                                        [&](const Glyph &g) { return g.ch == c.ch; });
        if (glyph != std::end(kGlyphs)) {
            c.kind = glyph->kind;
            c.value = glyph->value;
        }
        chars.push_back(c);
        // The malformed character is kept so Refuse can name its position; nothing after it is
        // decoded.
        if (c.ch == kMalformed)
            break;
        i += length;
    }
    return chars;
}

std::string Quoted(std::string_view text) {
    return "“" + std::string(text) + "”";
}

// Positions count characters, not bytes.
std::string At(std::size_t position) {
    return "第 " + std::to_string(position) + " 个字";
}

// A digit, a 零 or a unit as it stood in the text.
struct Token {
    Kind kind;
    std::size_t position; // 1-based
    std::string_view text;
    int value = 0; // a digit's value
    int place = 0; // a digit's place: within its group until the groups are known
    bool fraction = false;
    bool impliedOne = false; // 拾 at the start, read as 壹拾
    bool zeroAmount = false; // the 零 of 零元
};

// Built and read once per text. rules_ refers to the caller's style, which must outlive the
// parser.
class CapitalsParser {
public:
    CapitalsParser(std::string_view text, const CapitalsStyle &rules)
        : chars_(Characters(text)), rules_(rules) {}

    // Scan must run first: it throws on any structural error and fills tokens_ and the flags that
    // PlaceDigits, Cents and Notes read.
    CapitalsReading Read() {
        Scan();
        PlaceDigits();
        CapitalsReading reading;
        reading.amount.negative = negative_;
        reading.amount.cents = Cents();
        reading.notes = Notes();
        return reading;
    }

private:
    enum class Stage { Start, Integer, AfterYuan, AfterJiao, AfterFen, AfterWhole };

    // Chooses the message by what stands at k: bytes that are not UTF-8, a character no amount
    // uses (blanks inside the text included), or a known character in the wrong place.
    [[noreturn]] void Refuse(std::size_t k) const {
        const Char &c = chars_[k];
        if (c.ch == kMalformed)
            throw ECapitalsUnreadable(At(k + 1) + "不是 UTF-8 文本", k + 1);
        if (c.kind == Kind::Other || c.kind == Kind::Blank)
            throw ECapitalsUnreadable(At(k + 1) + Quoted(c.bytes) + "不是大写金额用的字", k + 1);
        throw ECapitalsUnreadable(At(k + 1) + Quoted(c.bytes) + "不能出现在这里", k + 1);
    }

    // nothing is true only for text that is empty or all blank. Once a 人民币 prefix or a minus has
    // been taken, k differs from begin or negative_ is set, and the text counts as incomplete,
    // named at the position where a unit should follow.
    [[noreturn]] void Unfinished(std::size_t k, bool nothing) const {
        if (nothing)
            throw ECapitalsUnreadable("没有大写金额", k + 1);
        throw ECapitalsUnreadable("大写金额不完整：" + At(k + 1) + "处应有“元”、“角”或“分”", k + 1);
    }

    void Scan() {
        std::size_t begin = 0;
        std::size_t end = chars_.size();
        while (begin < end && chars_[begin].kind == Kind::Blank)
            ++begin;
        while (end > begin && chars_[end - 1].kind == Kind::Blank)
            --end;
        std::size_t k = begin;
        // Runs only when the first non-blank character is 人, and then each of the three must
        // match, so 人民 followed by anything else is refused at that character.
        for (std::size_t r = 0; r < std::size(kRmb) && k < end && chars_[begin].ch == kRmb[0];
             ++r, ++k)
            if (chars_[k].ch != kRmb[r])
                Refuse(k);
        // A minus is taken only after the prefix, before any digit.
        if (k < end && chars_[k].kind == Kind::Minus) {
            negative_ = true;
            ++k;
        }
        for (; k < end; ++k)
            Take(k);
        // Text is incomplete when it ends on a digit without a unit (壹), on a leading 零 without 元,
        // on a 零 after 元 with no 角 or 分 digit, or before any 元 (壹佰).
        if (pendingDigit_ || leadingZero_ || danglingZero_ || stage_ == Stage::Start ||
            stage_ == Stage::Integer)
            Unfinished(end, tokens_.empty() && !negative_ && k == begin);
    }

    // The returned reference is valid only until the next push.
    Token &Add(std::size_t k) {
        const Char &c = chars_[k];
        tokens_.push_back(Token{c.kind, k + 1, c.bytes, c.value});
        return tokens_.back();
    }

    void Take(std::size_t k) {
        const Char &c = chars_[k];
        if (leadingZero_ && c.kind != Kind::Yuan)
            Refuse(k);
        switch (c.kind) {
        case Kind::Digit:
            // A digit cannot follow another digit with no unit between them, nor come after 分 or
            // 整.
            if (pendingDigit_ || stage_ == Stage::AfterFen || stage_ == Stage::AfterWhole)
                Refuse(k);
            Add(k);
            pendingDigit_ = true;
            danglingZero_ = false;
            return;
        case Kind::Zero:
            TakeZero(k);
            return;
        case Kind::Ten:
            TakeTen(k);
            return;
        case Kind::Wan:
        case Kind::Yi:
        case Kind::Yuan:
            TakeSectionUnit(k);
            return;
        case Kind::Jiao:
        case Kind::Fen:
            TakeFractionUnit(k);
            return;
        case Kind::Whole:
            // 整 closes an amount only after 元, 角 or 分 with nothing pending; after 分 it is kept but
            // noted.
            if (pendingDigit_ || danglingZero_ ||
                (stage_ != Stage::AfterYuan && stage_ != Stage::AfterJiao &&
                 stage_ != Stage::AfterFen))
                Refuse(k);
            Add(k);
            wholeAfterFen_ = stage_ == Stage::AfterFen;
            stage_ = Stage::AfterWhole;
            return;
        default:
            Refuse(k);
        }
    }

    // At the start, 零 is the whole amount and only 元 may follow. Inside the integer part it marks
    // skipped places and is kept for Notes. After 元 it must lead a 角 or 分 digit. Anywhere else, or
    // right after a digit, it is refused.
    void TakeZero(std::size_t k) {
        if (pendingDigit_)
            Refuse(k);
        if (stage_ == Stage::Start) {
            Add(k).zeroAmount = true;
            leadingZero_ = true;
        } else if (stage_ == Stage::Integer) {
            Add(k);
        } else if (stage_ == Stage::AfterYuan) {
            Add(k);
            danglingZero_ = true;
        } else {
            Refuse(k);
        }
    }

    // With a digit pending, the unit becomes that digit's place and must be smaller than the
    // group's last unit, so 壹佰贰仟 is refused at 仟 (3 ≥ 2). A 拾 at the very start with no digit
    // stands for 壹拾, so 拾元 reads as 10. Any other unit without a digit is refused.
    void TakeTen(std::size_t k) {
        const Char &c = chars_[k];
        if (stage_ != Stage::Start && stage_ != Stage::Integer)
            Refuse(k);
        if (pendingDigit_) {
            if (c.value >= smallestUnit_)
                Refuse(k);
            tokens_.back().place = c.value;
        } else if (c.value == 1 && stage_ == Stage::Start) {
            Token &one = Add(k);
            one.kind = Kind::Digit;
            one.value = 1;
            one.place = 1;
            one.impliedOne = true;
        } else {
            Refuse(k);
        }
        smallestUnit_ = c.value;
        pendingDigit_ = false;
        groupHasDigit_ = true;
        stage_ = Stage::Integer;
    }

    // 万, 亿 or 元 closing a group. Sections come in the order [万] 亿 [万] 元, the 万 before
    // 亿 counting ten thousand 亿.
    void TakeSectionUnit(std::size_t k) {
        const Kind kind = chars_[k].kind;
        // Outside the integer part, only 零元 is allowed: 元 right after a leading 零.
        if (stage_ != Stage::Integer && !(stage_ == Stage::Start && pendingDigit_)) {
            if (kind != Kind::Yuan || !leadingZero_)
                Refuse(k);
            leadingZero_ = false;
            Add(k);
            stage_ = Stage::AfterYuan;
            return;
        }
        const bool hasDigit = groupHasDigit_ || pendingDigit_;
        // Worked order: 壹万亿 passes, because 万 makes sections_ 1 and 亿 may then follow with an
        // empty group. A 亿 after 亿, a 万 straight after 亿 with no digit, or a third 万 is refused.
        if (kind == Kind::Wan) {
            if (!hasDigit || (sections_ != 0 && sections_ != 2))
                Refuse(k);
            ++sections_;
        } else if (kind == Kind::Yi) {
            if ((!hasDigit && sections_ != 1) || sections_ > 1)
                Refuse(k);
            sections_ = 2;
        }
        pendingDigit_ = false; // a digit before the unit is its group's ones
        groupHasDigit_ = false;
        // Each new group may start again from 仟.
        smallestUnit_ = 4;
        Add(k);
        stage_ = kind == Kind::Yuan ? Stage::AfterYuan : Stage::Integer;
    }

    // 角 or 分 takes the pending digit as its own, at place -1 or -2. It may come at the start or
    // right after 元, and 分 may also come after 角. 角 after 角, or any fraction unit without a
    // pending digit, is refused.
    void TakeFractionUnit(std::size_t k) {
        const Kind kind = chars_[k].kind;
        const bool atStart = stage_ == Stage::Start || stage_ == Stage::AfterYuan;
        if (!pendingDigit_ || !(atStart || (kind == Kind::Fen && stage_ == Stage::AfterJiao)))
            Refuse(k);
        Token &digit = tokens_.back();
        digit.place = chars_[k].value;
        digit.fraction = true;
        pendingDigit_ = false;
        danglingZero_ = false;
        Add(k);
        stage_ = kind == Kind::Jiao ? Stage::AfterJiao : Stage::AfterFen;
    }

    // Each integer digit's place: its place in its group plus the group's, known only
    // from the section unit after it, so read from the end.
    void PlaceDigits() {
        // Walking backwards, a 万 met before any 亿 lies after the 亿 in the text and counts 10^4,
        // while one met after it counts 10^12. In 壹万贰仟亿, 贰 gets 3 + 8 = 11 and 壹 gets 0 + 12 = 12.
        int base = 0;
        bool yiSeen = false;
        for (auto it = tokens_.rbegin(); it != tokens_.rend(); ++it) {
            switch (it->kind) {
            case Kind::Yuan:
                base = 0;
                break;
            case Kind::Wan:
                base = yiSeen ? 12 : 4;
                break;
            case Kind::Yi:
                base = 8;
                yiSeen = true;
                break;
            case Kind::Digit:
                if (!it->fraction)
                    it->place += base;
                break;
            default:
                break;
            }
        }
        for (const Token &t : tokens_)
            if (t.kind == Kind::Digit) {
                // Only the first digit is checked before breaking. 壹拾万亿 fails here, since its 壹
                // lands at 1 + 12 = 13.
                if (t.place > kTopPlace)
                    throw ECapitalsUnreadable(At(t.position) + "起的金额太大，能读的最大金额是 "
                                                               "9999999999999.99",
                                              t.position);
                break;
            }
    }

    // Worked: 壹佰元伍角 puts 1 at index 10 and 5 at index 13. Stripping the leading zeros gives
    // "10050", that is 100.50 in cents, and an all-zero amount such as 零元 gives "0".
    std::string Cents() const {
        std::string digits(kPlaces, '0');
        for (const Token &t : tokens_)
            if (t.kind == Kind::Digit)
                digits[static_cast<std::size_t>(kTopPlace - t.place)] =
                    static_cast<char>('0' + t.value);
        const std::size_t lead = digits.find_first_not_of('0');
        return lead == std::string::npos ? "0" : digits.substr(lead);
    }

    std::vector<std::string> Notes() const {
        std::vector<std::string> notes;
        std::vector<const Token *> zeros; // since the last digit
        const Token *previous = nullptr;
        // Notes every collected 零 from index from onward as redundant.
        const auto needless = [&](std::size_t from) {
            for (std::size_t z = from; z < zeros.size(); ++z)
                notes.push_back(At(zeros[z]->position) + "“零”是多余的");
        };
        for (const Token &t : tokens_) {
            if (t.kind == Kind::Zero && !t.zeroAmount) {
                zeros.push_back(&t);
            } else if (t.kind == Kind::Digit) {
                // skipped means at least one place lies between the previous digit and this one;
                // 壹仟伍元, for example, goes from 3 to 0 and needs a 零. When skipped, the first
                // collected 零 is the needed one and only the rest are noted; otherwise all are.
                const bool skipped = previous && previous->place - t.place > 1;
                // A run of zeros that takes in the 亿, 万 or 元 place before a 千 or 角 digit.
                const bool optional = t.place == 7 || t.place == 3 || t.place == -1;
                if (skipped && zeros.empty() && !optional)
                    notes.push_back(At(t.position) + Quoted(t.text) + "前应写“零”");
                needless(skipped ? 1 : 0);
                zeros.clear();
                previous = &t;
                if (t.impliedOne)
                    notes.push_back("开头的“拾”应写作“壹拾”");
                else if (t.text == "两" || t.text == "兩")
                    notes.push_back(At(t.position) + Quoted(t.text) + "应写作“贰”");
            } else if (t.kind == Kind::Wan || t.kind == Kind::Yi || t.kind == Kind::Yuan) {
                // A section unit ends the run, so a 零 right before it, as in 壹拾零元, is noted as
                // redundant.
                needless(0);
                zeros.clear();
            }
        }
        AddWholeNotes(notes);
        return notes;
    }

    // Stopping at 元 without 整 is always noted, while stopping at 角 is noted only when the style's
    // wholeAfterJiao asks for it. After 分, the 整 or 正 is the last token, since nothing is taken
    // after it, and the note quotes it.
    void AddWholeNotes(std::vector<std::string> &notes) const {
        if (stage_ == Stage::AfterYuan)
            notes.push_back("到元为止应写“整”");
        else if (stage_ == Stage::AfterJiao && rules_.wholeAfterJiao)
            notes.push_back("到角为止应写“整”");
        else if (wholeAfterFen_)
            notes.push_back("“分”后面不写" + Quoted(tokens_.back().text));
    }

    // Decoded once in the constructor; Refuse indexes it by the k that Scan walks.
    std::vector<Char> chars_;
    const CapitalsStyle &rules_;
    std::vector<Token> tokens_;
    Stage stage_ = Stage::Start;
    bool negative_ = false;
    bool pendingDigit_ = false;  // a digit whose unit has not come yet
    bool leadingZero_ = false;   // 零 at the start: only 零元 may follow
    bool danglingZero_ = false;  // 零 after 元: a 角 or 分 digit must follow
    bool groupHasDigit_ = false; // the group since the last section unit
    // Set when 整 followed 分; read only by AddWholeNotes.
    bool wholeAfterFen_ = false;
    int smallestUnit_ = 4; // the group's last unit; the next must be smaller
    int sections_ = 0;     // 0 none, 1 万 (before 亿), 2 亿, 3 万 after 亿
};

} // namespace

// Throws ECapitalsUnreadable for any text the grammar refuses; an accepted text may still carry
// notes.
CapitalsReading CapitalsToAmount(std::string_view text, const CapitalsStyle &rules) {
    return CapitalsParser(text, rules).Read();
}

// Pads to at least three digits, then puts the point before the last two: "5" becomes "005" and
// then "0.05", and "10050" becomes "100.50". A negative zero prints without a minus.
std::string PlainAmountText(const CentAmount &amount) {
    std::string digits(amount.cents.size() < 3 ? 3 - amount.cents.size() : 0, '0');
    digits += amount.cents;
    digits.insert(digits.size() - 2, 1, '.');
    const bool zero = amount.cents == "0";
    return (amount.negative && !zero ? "-" : "") + digits;
}

} // namespace metrivo
