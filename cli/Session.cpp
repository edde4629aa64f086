/*
 * Gives the converter's answers: money and temperatures go straight to their tools, and unit
 * conversions go through a Session that turns a pair of typed names into units via the directory,
 * then into indices in a per-category engine. An engine holds either a few units read one by one
 * (few_) or a whole category (loaded_). Resolve caches each pair in resolved_, a refused pair in
 * failed_, and the latest pairs in the small recent_ sets, which Load empties once a category
 * becomes whole. Answer tries the cheap plain-number path first and falls back to the whole
 * category, and every refusal leaves as a Failure with an exit status.
 */
#include "Session.h"

#include "MixedLists.h"

#include "CapitalsReader.h"
#include "ChequeDate.h"
#include "Exceptions.h"
#include "MoneyCapitals.h"
#include "NumberText.h"
#include "Statements.h"
#include "TempConvert.h"
#include "TypedText.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <tuple>

namespace metrivo::cli {

namespace {

// Failed pairs of names a batch remembers, so a line that repeats one costs no lookup;
// longer pairs are looked up again, and cost no more than reading them.
constexpr std::size_t kRememberedFailures = 4096;
// A key is from, a tab and to, so a pair whose names together pass 1024 bytes is never stored by
// Remember and is looked up again each time.
constexpr std::size_t kRememberedKeyBytes = 1024;
// Units of one category a run reads one by one; a batch that asks for more loads the
// category whole, once.
constexpr std::size_t kFewUnits = 32;

// True for an empty text, which then skips the full-width folding in Answer.
bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Quoted(std::string_view text) {
    return "“" + std::string(text) + "”";
}

// The separator goes only before parts after a non-empty text: {"a","b"} gives "a、b", and a single
// part gives just that part.
std::string Joined(const std::vector<std::string> &parts, std::string_view separator = "、") {
    std::string text;
    for (const std::string &part : parts)
        text += (text.empty() ? "" : std::string(separator)) + part;
    return text;
}

// The engine's message, after a Chinese account of what it means for the user. Its
// message of a text that is no number stops at a NUL in that text: made again whole.
Failure Refusal(const Exception &e, std::string_view typed = {}) {
    std::string meaning = "无法换算";
    // These three already carry a message meant for the user, so it goes out as is, without a
    // Chinese prefix.
    if (dynamic_cast<const EAmountTooLarge *>(&e) || dynamic_cast<const EBelowAbsoluteZero *>(&e) ||
        dynamic_cast<const EZeroReciprocal *>(&e))
        return Failure(kExitRefused, e.Message());
    if (dynamic_cast<const EConvertError *>(&e)) {
        meaning = "不是合法的数值";
        // With a NUL in the typed text the engine's message would be cut short, so it is rebuilt
        // from the whole text.
        if (typed.find('\0') != std::string_view::npos)
            return Failure(kExitRefused, meaning + "（" + InvalidFloatMessage(typed) + "）");
    } else if (dynamic_cast<const EZeroDivide *>(&e) || dynamic_cast<const EInvalidOp *>(&e)) {
        // Both of these arise from a target factor of zero, so they share one explanation.
        meaning = "目标单位的换算系数为零，无法换算";
    } else if (dynamic_cast<const EOverflow *>(&e)) {
        meaning = "结果超出了数值的范围";
    }
    // Any other Exception keeps the default meaning "无法换算" ahead of the engine's own message.
    return Failure(kExitRefused, meaning + "（" + e.Message() + "）");
}

// The tools do nothing for an empty box; here a missing number is a usage error.
void RequireText(std::string_view text, const char *what) {
    // Text made only of control characters also counts as missing.
    if (TrimControl(text).empty())
        throw Failure(kExitUsage, std::string("缺少") + what);
}

std::string AnswerDate(std::string_view dateText) {
    RequireText(dateText, "日期");
    // Only EBadDate becomes a refusal here; any other exception from the date tool passes up
    // unchanged.
    try {
        return TypedDateToCapitals(dateText);
    } catch (const EBadDate &e) {
        throw Failure(kExitRefused, e.Message());
    }
}

std::string AnswerCapitals(std::string_view capitals, const CapitalsStyle &rules) {
    RequireText(capitals, "大写金额");
    CapitalsReading reading;
    try {
        reading = CapitalsToAmount(capitals, rules);
    } catch (const ECapitalsUnreadable &e) {
        throw Failure(kExitRefused, "无法读出大写金额：" + e.Message());
    }
    std::string answer = PlainAmountText(reading.amount);
    // Each rule the capitals break adds a line of its own below the amount.
    for (const std::string &note : reading.notes)
        answer += "\n不合规定：" + note;
    return answer;
}

} // namespace

std::string AnswerMoney(std::string_view amountText, const MoneyOptions &options) {
    // The style is built before the date and read checks but is used only by the capitals reading
    // and the amount path.
    CapitalsStyle style;
    style.wholeAfterJiao = options.wholeAfterJiao;
    style.whole = options.uprightWhole ? WholeMark::ZhengUpright : WholeMark::Zheng;
    // A date takes precedence over read, and both ignore amountText, so an amount given alongside
    // them is not checked.
    if (options.date)
        return AnswerDate(*options.date);
    if (options.read)
        return AnswerCapitals(*options.read, style);
    RequireText(amountText, "金额");
    try {
        return TypedAmountToCapitals(amountText, style);
    } catch (const Exception &e) {
        throw Refusal(e, amountText);
    }
}

std::string AnswerTemp(std::string_view valueText, std::string_view scale) {
    // The scale is checked before the value, so a wrong scale is reported even when the value is
    // also missing.
    const bool celsius = scale == "c" || scale == "C" || scale == "℃" || scale == "摄氏";
    const bool fahrenheit = scale == "f" || scale == "F" || scale == "℉" || scale == "华氏";
    const bool kelvin = scale == "k" || scale == "K" || scale == "开";
    if (!celsius && !fahrenheit && !kelvin)
        throw Failure(kExitUsage,
                      "温标应为 c（摄氏）、f（华氏）或 k（开尔文），不是" + Quoted(scale));
    RequireText(valueText, "数值");
    try {
        // Celsius converts to Fahrenheit, while Fahrenheit and Kelvin both convert to Celsius.
        return ConvertTypedTemperature(valueText,
                                       celsius      ? TempScale::Celsius
                                       : fahrenheit ? TempScale::Fahrenheit
                                                    : TempScale::Kelvin,
                                       celsius ? TempScale::Fahrenheit : TempScale::Celsius);
    } catch (const Exception &e) {
        throw Refusal(e, valueText);
    }
}

Session::Session(db::TDMMain &dm, const std::optional<std::string> &category)
    : dm_(dm), directory_(dm) {
    // Without -c, lookups span every category and category_ stays null.
    if (!category)
        return;
    category_ = directory_.FindCategory(*category);
    if (!category_) {
        const auto closest = directory_.ClosestCategoryNames(*category);
        // The suggestion part is left out when the directory finds no close name.
        throw Failure(kExitUsage, "没有类别" + Quoted(*category) +
                                      (closest.empty() ? "" : "。相近的类别：" + Joined(closest)));
    }
    // From here on Find and Search see only this category; FindAnywhere is left for the message in
    // FindUnit.
    directory_.RestrictTo(category_->Id);
}

Session::LoadedCategory &Session::Load(int categoryId) {
    // operator[] creates an empty slot for a new id, so the null check tells a first load from a
    // later one.
    auto &slot = loaded_[categoryId];
    if (!slot) {
        // Recent slots may point at pairs resolved against this category's few units; emptying
        // them sends later lines through Resolve's check at resolved_, which resolves such a pair
        // again against the whole engine.
        recent_ = {}; // its pairs answer from the whole category from now on
        slot = std::make_unique<LoadedCategory>();
        slot->categoryId = categoryId;
        slot->whole = true;
        slot->engine.SetUnits(db::SelectUnits(dm_, categoryId));
        // The lists read a bare trailing number (1米75) in a value.
        for (db::StoredMixedList &list : db::SelectMixedLists(dm_, categoryId))
            slot->engine.MixedLists.push_back({std::move(list.UnitIds)});
        // Each unit id maps to its index in engine.Units; the index is what the engine and
        // ResolvedPair use.
        for (std::size_t i = 0; i < slot->engine.Units.size(); ++i)
            slot->position.emplace(slot->engine.Units[i].Id, static_cast<int>(i));
    }
    return *slot;
}

Session::LoadedCategory &Session::LoadPair(const Unit &from, const Unit &to) {
    const int categoryId = from.CategoryId;
    // Once a category is loaded whole, the few-units engine is no longer used for it.
    if (const auto whole = loaded_.find(categoryId); whole != loaded_.end())
        return *whole->second;
    auto &slot = few_[categoryId];
    if (!slot) {
        slot = std::make_unique<LoadedCategory>();
        slot->categoryId = categoryId;
    }
    // Two more units are always counted, even when both are already present: with 31 units read,
    // 33 > 32 and the whole category is loaded instead.
    if (slot->position.size() + 2 > kFewUnits)
        return Load(categoryId);
    for (const int id : {from.Id, to.Id}) {
        if (slot->position.count(id))
            continue;
        std::optional<db::UnitRow> row = db::SelectUnit(dm_, id);
        // The unit then has no position, and Resolve refuses the pair with the data-changed
        // message.
        if (!row)
            continue; // removed since its name was read: told by the caller
        slot->position.emplace(id, static_cast<int>(slot->engine.Units.size()));
        slot->engine.Units.push_back(std::move(*row));
    }
    return *slot;
}

// Never returns an empty list: a name with no match always ends in a usage Failure.
std::vector<const Session::Unit *> Session::FindUnit(const std::string &name) const {
    std::vector<const Unit *> found = directory_.Find(name);
    if (!found.empty())
        return found;
    if (category_)
        if (const auto elsewhere = directory_.FindAnywhere(name); !elsewhere.empty()) {
            std::vector<std::string> categories;
            for (const Unit *unit : elsewhere)
                if (std::find(categories.begin(), categories.end(), unit->CategoryName) ==
                    categories.end())
                    categories.push_back(unit->CategoryName);
            throw Failure(kExitUsage, "类别" + Quoted(category_->Name) + "中没有单位" +
                                          Quoted(name) + "（它属于：" + Joined(categories) + "）");
        }
    const auto closest = directory_.ClosestUnitNames(name);
    throw Failure(kExitUsage, "没有单位" + Quoted(name) +
                                  (closest.empty() ? "" : "。相近的名称：" + Joined(closest)));
}

namespace {

using Unit = UnitDirectory::Unit;

// Distinct category names in the order the units first show them.
std::vector<std::string> CategoriesOf(const std::vector<const Unit *> &units) {
    std::vector<std::string> names;
    for (const Unit *unit : units)
        if (std::find(names.begin(), names.end(), unit->CategoryName) == names.end())
            names.push_back(unit->CategoryName);
    return names;
}

std::vector<const Unit *> InCategory(const std::vector<const Unit *> &units, int categoryId) {
    std::vector<const Unit *> kept;
    std::copy_if(units.begin(), units.end(), std::back_inserter(kept),
                 [categoryId](const Unit *unit) { return unit->CategoryId == categoryId; });
    return kept;
}

// "“分”可指：分（长度）、分（质量）"
std::string Candidates(const std::string &typed, const std::vector<const Unit *> &units) {
    std::vector<std::string> listed;
    for (const Unit *unit : units)
        listed.push_back(unit->Name + "（" + unit->CategoryName + "）");
    return Quoted(typed) + "可指：" + Joined(listed);
}

} // namespace

std::pair<const Unit *, const Unit *> Session::ResolvePair(const std::string &from,
                                                           const std::string &to) const {
    // Each list holds every unit the name may mean; shared collects the categories both lists
    // reach, in the order of a.
    std::vector<const Unit *> a = FindUnit(from);
    std::vector<const Unit *> b = FindUnit(to);
    std::vector<int> shared;
    for (const Unit *unit : a)
        if (!InCategory(b, unit->CategoryId).empty() &&
            std::find(shared.begin(), shared.end(), unit->CategoryId) == shared.end())
            shared.push_back(unit->CategoryId);
    // Where both names fit several categories, those where the names are units' own names
    // rather than aliases go first: "60 秒 分" is time, not angle.
    if (shared.size() > 1) {
        const auto named = [&](int categoryId) {
            int count = 0;
            // A unit counts when its own name, ignoring ASCII case, equals the trimmed typed text,
            // so a match by alias scores nothing.
            for (auto [typed, units] : {std::pair{&from, &a}, std::pair{&to, &b}})
                for (const Unit *unit : InCategory(*units, categoryId))
                    if (names::EqualsIgnoringAsciiCase(unit->Name, TrimControl(*typed)))
                        ++count;
            return count;
        };
        int best = -1;
        std::vector<int> strongest;
        // Keeps every category with the highest count: counts 1, 2, 2 clear the list at the first
        // 2 and keep both categories that scored 2.
        for (const int categoryId : shared) {
            const int count = named(categoryId);
            if (count > best)
                strongest.clear();
            if (count >= best) {
                best = count;
                strongest.push_back(categoryId);
            }
        }
        shared = strongest;
    }
    if (shared.empty())
        throw Failure(kExitUsage, Quoted(from) + "（" + Joined(CategoriesOf(a)) + "）和" +
                                      Quoted(to) + "（" + Joined(CategoriesOf(b)) +
                                      "）不属于同一类别，无法换算");
    // Still tied: only the names that fit more than one category are listed as candidates.
    if (shared.size() > 1) {
        std::vector<std::string> listed;
        for (auto [typed, units] : {std::pair{&from, &a}, std::pair{&to, &b}})
            if (CategoriesOf(*units).size() > 1)
                listed.push_back(Candidates(*typed, *units));
        throw Failure(kExitUsage, "名称不明确，请用 -c 类别 指定类别。" + Joined(listed, "；"));
    }
    a = InCategory(a, shared.front());
    b = InCategory(b, shared.front());
    // Inside the chosen category one name may still fit several units, which is a separate usage
    // error.
    for (auto [typed, units] : {std::pair{&from, &a}, std::pair{&to, &b}})
        if (units->size() > 1)
            throw Failure(kExitUsage,
                          "名称不明确，请写出单位的全名。" + Candidates(*typed, *units));
    return {a.front(), b.front()};
}

// A name of n bytes b0…b(n-1) packs b0, b(n-1), b(n-2) and n into its bits, and an empty name
// packs to 0.
std::size_t Session::RecentSetOf(std::string_view from, std::string_view to) {
    // The first and the last two bytes of each name, and its length: in Chinese names the
    // last bytes of the last character tell most pairs apart. Mixed, the top bits.
    const auto bytes = [](std::string_view name) -> std::uint64_t {
        const std::size_t n = name.size();
        if (n == 0)
            return 0;
        const auto at = [name](std::size_t i) {
            return static_cast<std::uint64_t>(static_cast<unsigned char>(name[i]));
        };
        return at(0) | at(n - 1) << 8 | (n >= 2 ? at(n - 2) : 0) << 16 | std::uint64_t{n} << 24;
    };
    // The multiplication spreads both names' bits into the top ones; the top kRecentSetBits (6)
    // bits then pick one of the 64 sets.
    const std::uint64_t mixed = (bytes(from) << 32 | bytes(to)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> (64 - kRecentSetBits));
}

const Session::ResolvedPair &Session::Resolve(std::string_view from, std::string_view to,
                                              bool whole) {
    // A batch repeats a few pairs: most lines find theirs here without hashing the names.
    RecentPair *recent = nullptr;
    // Lookups for a mixed target (whole) bypass the recent sets and start at resolved_.
    if (!whole) {
        RecentSet &set = recent_[RecentSetOf(from, to)];
        for (std::uint8_t way = 0; way < 2; ++way) {
            const RecentPair &known = set.ways[way];
            // A slot with a null pair is empty; names are compared in full, so two pairs sharing a
            // set never answer for each other.
            if (known.pair && known.from == from && known.to == to) {
                set.latest = way;
                return *known.pair;
            }
        }
        // The one used less lately makes room.
        set.latest = static_cast<std::uint8_t>(1 - set.latest);
        recent = &set.ways[set.latest];
    }
    key_.assign(from).append(1, '\t').append(to);
    // The recent slot keeps a pointer into resolved_; unordered_map keeps element addresses across
    // rehashing, and a later assignment to the same key reuses that element.
    const auto remembered = [&](const ResolvedPair &pair) -> const ResolvedPair & {
        if (recent)
            *recent = {std::string(from), std::string(to), &pair};
        return pair;
    };
    if (const auto known = resolved_.find(key_); known != resolved_.end()) {
        // Once the category is loaded whole, every pair answers from the same engine.
        const LoadedCategory &loaded = *known->second.loaded;
        // A pair resolved among a few units is reused only while its category is not loaded whole
        // and the caller is not asking for the whole engine; otherwise it is resolved again.
        if (loaded.whole || (!whole && !loaded_.count(loaded.categoryId)))
            return remembered(known->second);
    }
    // A pair that failed before throws the same Failure again without asking the directory.
    if (const auto refused = failed_.find(key_); refused != failed_.end())
        throw refused->second;
    const Unit *source = nullptr;
    const Unit *target = nullptr;
    try {
        std::tie(source, target) = ResolvePair(std::string(from), std::string(to));
    } catch (const Failure &failure) {
        // Only name failures are remembered, keyed by key_ as set above; refusals from loading or
        // positions are not.
        Remember(failure);
        throw;
    }
    LoadedCategory &loaded = whole ? Load(source->CategoryId) : LoadPair(*source, *target);
    const auto fromIndex = loaded.position.find(source->Id);
    const auto toIndex = loaded.position.find(target->Id);
    if (fromIndex == loaded.position.end() || toIndex == loaded.position.end())
        throw Failure(kExitRefused, "单位数据在读取时发生了变化，请重试");
    // Assigning the whole ResolvedPair resets any earlier ratio to zero before the exact check.
    ResolvedPair &pair = resolved_[key_] = {&loaded, fromIndex->second, toIndex->second};
    const db::UnitRow &a = loaded.engine.Units[static_cast<std::size_t>(pair.fromIndex)];
    const db::UnitRow &b = loaded.engine.Units[static_cast<std::size_t>(pair.toIndex)];
    // Zero numerators are excluded so that a zero ratio never arises; ratioDen 0 alone marks a
    // pair with no ratio.
    if (a.Kind == exact::ScaleKind::Plain && b.Kind == exact::ScaleKind::Plain && a.Exact &&
        b.Exact && a.Exact->PiPower() == b.Exact->PiPower() && a.Exact->SmallNumerator() != 0 &&
        b.Exact->SmallNumerator() != 0) {
        // Each factor is in lowest terms, so dividing out these two leaves the ratio so.
        std::uint64_t pf = a.Exact->SmallNumerator(), qf = a.Exact->SmallDenominator();
        std::uint64_t pt = b.Exact->SmallNumerator(), qt = b.Exact->SmallDenominator();
        // Example: factors 1/100 and 1/1000 give g1 1 and g2 100, so the ratio is 1·10 / (1·1) =
        // 10/1; each product of two 64-bit values fits in 128 bits.
        const std::uint64_t g1 = std::gcd(pf, pt), g2 = std::gcd(qf, qt);
        pf /= g1, pt /= g1, qf /= g2, qt /= g2;
        pair.ratioNum = static_cast<unsigned __int128>(pf) * qt;
        pair.ratioDen = static_cast<unsigned __int128>(qf) * pt;
    }
    return remembered(pair);
}

const Failure *Session::RememberedFailure(std::string_view from, std::string_view to) {
    // An empty map answers at once, without building the key.
    if (failed_.empty())
        return nullptr;
    // Overwrites key_, so this must not run between Resolve setting key_ and Remember reading it.
    key_.assign(from).append(1, '\t').append(to);
    const auto refused = failed_.find(key_);
    return refused == failed_.end() ? nullptr : &refused->second;
}

void Session::Remember(const Failure &failure) {
    // Expects key_ to hold the failed pair, as Resolve sets it before calling ResolvePair.
    if (key_.size() > kRememberedKeyBytes)
        return;
    if (failed_.size() == kRememberedFailures)
        failed_.clear(); // a batch of ever new names keeps the latest ones
    failed_.emplace(key_, failure);
}

std::string Session::Convert(std::string_view value, std::string_view from, std::string_view to) {
    // With no source unit the value must name its own units, so the category comes from the target
    // alone.
    if (from.empty())
        return ConvertNamed(value, to);
    const ResolvedPair &pair = Resolve(from, to);
    return Answer(*pair.loaded, value, pair.fromIndex, pair.toIndex);
}

namespace {

// Returns 0 for zero; 2^64 gives 128 − 63 = 65.
int BitLength(unsigned __int128 x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? 128 - std::countl_zero(high)
                     : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

} // namespace

std::optional<exact::Rounded> Session::PlainExact(std::string_view value,
                                                  const ResolvedPair &pair) {
    // Only the default display of 15 digits with no grouping matches what the exact rounding
    // writes.
    if (pair.ratioDen == 0 || display_.digits != 15 || display_.grouping != DigitGrouping::None)
        return std::nullopt;
    // Full-width digits and expressions are not read here: the general path reads them.
    const auto decimal = exact::ReadSmallDecimal(TrimControl(value));
    // The product of two numbers with bit lengths summing to at most 128 is below 2^128, so
    // Digits·ratioNum cannot overflow.
    if (!decimal ||
        (decimal->Digits != 0 && BitLength(decimal->Digits) + BitLength(pair.ratioNum) > 128))
        return std::nullopt;
    return exact::RoundQuotient128(decimal->Negative,
                                   static_cast<unsigned __int128>(decimal->Digits) * pair.ratioNum,
                                   pair.ratioDen, decimal->Exponent);
}

// Takes the same route as Convert, except that a pair with an exact ratio writes a plain number
// straight into out through a buffer on the stack.
void Session::AppendConversion(std::string &out, std::string_view value, std::string_view from,
                               std::string_view to) {
    if (!from.empty()) {
        const ResolvedPair &pair = Resolve(from, to);
        if (const auto rounded = PlainExact(value, pair)) {
            char text[kRoundedNumberTextMax];
            const char *end =
                WriteRoundedNumberText(text, rounded->Negative, rounded->Digits, rounded->Exponent);
            out.append(text, static_cast<std::size_t>(end - text));
            return;
        }
        out += Answer(*pair.loaded, value, pair.fromIndex, pair.toIndex);
        return;
    }
    out += ConvertNamed(value, to);
}

// Runs once per loaded category; unit names map to their own index and each alias to its unit's
// index.
void Session::Name(LoadedCategory &loaded) {
    if (loaded.named)
        return;
    auto names = std::make_shared<UnitNames>();
    for (std::size_t i = 0; i < loaded.engine.Units.size(); ++i)
        names->Add(loaded.engine.Units[i].Name, static_cast<int>(i));
    for (const auto &row : db::SelectCategoryAliases(dm_, loaded.categoryId))
        if (const auto unit = loaded.position.find(row.UnitId); unit != loaded.position.end())
            names->Add(row.Alias, unit->second);
    loaded.engine.Names = std::move(names);
    loaded.named = true;
}

std::string Session::Answer(LoadedCategory &loaded, std::string_view value, int fromIndex,
                            int toIndex) {
    // Full-width digits read as the handbook's input box reads them; ASCII has none.
    std::string folded;
    std::string_view typed = value;
    // Only non-ASCII text can hold full-width characters, so ASCII input is not copied.
    if (!IsAscii(value)) {
        folded = FoldFullWidth(value);
        typed = folded;
    }
    if (!loaded.whole) {
        // A plain number needs the two units only; any other value reads as it reads among
        // every unit of the category. PlainNumberText answers exactly the plain numbers.
        try {
            // PlainNumberText returns nothing for a value that is not a plain number, which then
            // falls through to the whole category.
            if (display_.digits == 15) {
                if (auto plain = loaded.engine.PlainNumberText(typed, fromIndex, toIndex))
                    return Grouped(*std::move(plain));
            } else if (ParseValidNumber(TrimControl(typed))) {
                Conversion answer =
                    loaded.engine.Convert(typed, fromIndex, toIndex, display_.digits);
                if (answer.Result == Conversion::Kind::Number)
                    return Grouped(std::move(answer.Text));
            }
        } catch (const Exception &e) {
            throw Refusal(e, value);
        }
        const int fromId = loaded.engine.Units[static_cast<std::size_t>(fromIndex)].Id;
        const int toId = loaded.engine.Units[static_cast<std::size_t>(toIndex)].Id;
        // The few-units indices are not valid in the whole engine, so the ids are mapped again;
        // the call then recurses once, since Load returns the whole slot.
        LoadedCategory &whole = Load(loaded.categoryId);
        const auto from = whole.position.find(fromId);
        const auto to = whole.position.find(toId);
        if (from == whole.position.end() || to == whole.position.end())
            throw Failure(kExitRefused, "单位数据在读取时发生了变化，请重试");
        return Answer(whole, value, from->second, to->second);
    }
    // A negative fromIndex comes from ConvertNamed, where the value itself names units, so the
    // names must be ready before converting.
    if (fromIndex < 0)
        Name(loaded);
    Conversion answer;
    try {
        if (fromIndex >= 0 && display_.digits == 15)
            if (auto plain = loaded.engine.PlainNumberText(typed, fromIndex, toIndex))
                return Grouped(*std::move(plain));
        answer = loaded.engine.Convert(typed, fromIndex, toIndex, display_.digits);
        // Names are read for the first value that may need them, never for plain numbers.
        if (answer.Result == Conversion::Kind::Invalid && !loaded.named) {
            Name(loaded);
            answer = loaded.engine.Convert(typed, fromIndex, toIndex, display_.digits);
        }
    } catch (const EListError &e) {
        // With no source unit this error means the value named no unit at all, which is a usage
        // error.
        if (fromIndex >= 0)
            throw Refusal(e, value);
        throw Failure(kExitUsage, Quoted(value) +
                                      "中没有单位。换算要有三个参数：数值 原单位 目标单位，"
                                      "或在数值中写出单位（用 metrivo --help 查看用法）");
    } catch (const Exception &e) {
        throw Refusal(e, value);
    }
    switch (answer.Result) {
    case Conversion::Kind::Empty:
        // An unfinished expression is a refusal, while a value that is simply empty is a usage
        // error.
        if (answer.Unfinished)
            throw Failure(kExitRefused, Quoted(value) + "不完整：算式没有写完");
        throw Failure(kExitUsage, "缺少数值");
    case Conversion::Kind::Invalid:
        // A non-empty Detail marks arithmetic that gave no result.
        if (!answer.Detail.empty()) // arithmetic without a result
            throw Failure(kExitRefused,
                          Quoted(value) + "：" + answer.Reason + "（" + answer.Detail + "）");
        throw Failure(kExitRefused, Quoted(value) + answer.Text + "（" + answer.Reason + "）");
    case Conversion::Kind::Number:
        break;
    }
    return Grouped(std::move(answer.Text));
}

std::string Session::Grouped(std::string text) const {
    // With no grouping the text is returned untouched.
    if (display_.grouping == DigitGrouping::None)
        return text;
    return GroupDigits(text, display_.grouping);
}

// The first of to's categories in which the value reads; else the first one's failure.
std::string Session::ConvertNamed(std::string_view value, std::string_view to) {
    const std::vector<const Unit *> targets = FindUnit(std::string(to));
    std::optional<Failure> first;
    std::vector<int> tried;
    for (const Unit *target : targets) {
        // A category already tried for an earlier target unit is not tried again.
        if (std::find(tried.begin(), tried.end(), target->CategoryId) != tried.end())
            continue;
        tried.push_back(target->CategoryId);
        LoadedCategory &loaded = Load(target->CategoryId);
        const auto toIndex = loaded.position.find(target->Id);
        if (toIndex == loaded.position.end())
            throw Failure(kExitRefused, "单位数据在读取时发生了变化，请重试");
        try {
            // A category whose reading fails lets the next one try, and only the first failure is
            // kept; exceptions that are not Failure pass straight up.
            return Answer(loaded, value, -1, toIndex->second);
        } catch (const Failure &failure) {
            if (!first)
                first = failure;
        }
    }
    // FindUnit throws rather than return nothing, so at least one category is tried and first is
    // always set here.
    throw *first;
}

std::string Session::ListCategories() const {
    std::string lines;
    for (const auto &category : directory_.Categories())
        lines += category.Name + "\n";
    return lines;
}

std::string Session::ListUnits() {
    std::string lines;
    // Expects a -c category: category_ is dereferenced without a check, and the whole category is
    // loaded.
    for (const auto &unit : Load(category_->Id).engine.Units)
        lines += unit.Name + "\t" + unit.FactorText() + "\n";
    return lines;
}

std::string Session::Search(const std::string &text) const {
    std::string lines;
    for (const Unit *unit : directory_.Search(text))
        lines += unit->Name + "\t" + unit->CategoryName + "\n";
    // An empty result is a usage error, naming the -c category when there is one.
    if (lines.empty())
        throw Failure(kExitUsage, "没有名称含有" + Quoted(text) + "的单位" +
                                      (category_ ? "（类别" + Quoted(category_->Name) + "）" : ""));
    return lines;
}

} // namespace metrivo::cli
