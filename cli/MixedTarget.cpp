/*
 * Writes a value in a list of units ("英尺;英寸") and adds the stored mixed lists to the category
 * lines of -l. AnswerMixedTarget first lets Session::Convert judge the value and the first name.
 * It then resolves every name against the source unit, requiring all of them to share one loaded
 * engine, and collects their unit rows. The value becomes an exact amount in the source unit,
 * which mixed::FormatMixed spreads over those rows. WithMixedLists groups the database's stored
 * lists by category and writes each group under its category's line.
 */
#include "MixedTarget.h"

#include "Exceptions.h"
#include "MixedFormat.h"
#include "MixedLists.h"
#include "NumberText.h"
#include "TypedText.h"

#include <map>

namespace metrivo::cli {

namespace {

constexpr std::string_view kFullWidthSemicolon = "；";

} // namespace

bool IsMixedTarget(std::string_view target) {
    return target.find(';') != std::string_view::npos ||
           target.find(kFullWidthSemicolon) != std::string_view::npos;
}

std::string AnswerMixedTarget(Session &session, std::string_view value, std::string_view from,
                              std::string_view target) {
    // Empty names are rejected before the count check, so "米;" fails as an empty name rather than
    // as a list that is too short.
    const std::vector<std::string> names = mixed::SplitMixedListText(target);
    for (const std::string &name : names)
        if (name.empty())
            throw Failure(kExitUsage, "混合单位“" + std::string(target) + "”中有空的单位名称");
    if (names.size() < 2)
        throw Failure(kExitUsage, "混合单位至少要有两个单位");
    // The value and each name are judged as for a plain target, with the same messages.
    session.Convert(value, from, names.front());
    std::vector<db::UnitRow> units;
    const ConversionEngine *engine = nullptr;
    int source = -1;
    for (const std::string &name : names) {
        const Session::ResolvedPair &pair = session.Resolve(from, name, true);
        // Units of different categories resolve to different loaded engines, so comparing the
        // engines' addresses tells whether all the names belong to one category.
        if (engine != nullptr && &pair.loaded->engine != engine)
            throw Failure(kExitUsage, "混合单位“" + std::string(target) + "”的单位不属于同一类别");
        engine = &pair.loaded->engine;
        // Overwritten on every pass; the index kept is the one from the last pair.
        source = pair.fromIndex;
        units.push_back(engine->Units[static_cast<std::size_t>(pair.toIndex)]);
    }
    const std::string typed = FoldFullWidth(value);
    const db::UnitRow &sourceUnit = engine->Units[static_cast<std::size_t>(source)];
    try {
        // A plain decimal is read exactly, without the engine. Anything else is treated as an
        // expression.
        if (const auto decimal = exact::ReadDecimal(TrimControl(typed)))
            return mixed::FormatMixed(mixed::AmountOf(*decimal, sourceUnit), units);
        // An expression (1/3, 1.5万): its exact value, where it is a rational.
        const Conversion exactValue = engine->Convert(typed, source, source, 15, ExactValue::Keep);
        // No exact value means the expression has no rational result, for example one involving a
        // root.
        if (!exactValue.Exact)
            throw Failure(kExitRefused, "“" + std::string(value) + "”不是合法的数值");
        return mixed::FormatMixed(mixed::AmountOf(*exactValue.Exact, sourceUnit), units);
    } catch (const EConvertError &e) {
        throw Failure(kExitUsage, e.Message());
    }
}

std::string WithMixedLists(db::TDMMain &dm, const std::string &categoryLines) {
    std::map<std::string, std::string> lists;
    for (const db::NamedMixedList &list : db::SelectNamedMixedLists(dm.Database())) {
        std::string line = "\t";
        for (const std::string &unit : list.Units)
            line += (line.size() > 1 ? ";" : "") + unit;
        lists[list.Category] += line + "\n";
    }
    std::string text;
    std::size_t start = 0;
    while (start < categoryLines.size()) {
        const std::size_t end = categoryLines.find('\n', start);
        // When no '\n' follows, end is npos and substr takes the rest of the text as the last
        // name.
        const std::string name = categoryLines.substr(start, end - start);
        text += name + "\n";
        if (const auto found = lists.find(name); found != lists.end())
            text += found->second;
        // Stops the loop after a last line that has no line end.
        start = end == std::string::npos ? categoryLines.size() : end + 1;
    }
    return text;
}

} // namespace metrivo::cli
