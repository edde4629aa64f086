#include "Catalogue.h"

#include "GbkText.h"
#include "NumberText.h"

#include <map>

namespace metrivo::catalogue {

namespace {

std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

[[noreturn]] void Fail(int line, const std::string &message) {
    throw CatalogueError("line " + std::to_string(line) + ": " + message);
}

long double ParseRatio(const std::string &text, int line) {
    try {
        const auto slash = text.find('/');
        if (slash == std::string::npos)
            return StrToFloat(text);
        return StrToFloat(text.substr(0, slash)) / StrToFloat(text.substr(slash + 1));
    } catch (const std::exception &) {
        Fail(line, "not a number: " + text);
    }
}

std::vector<std::string> SplitFields(std::string_view s) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto bar = s.find('|', start);
        fields.push_back(Trim(s.substr(start, bar == std::string_view::npos ? bar : bar - start)));
        if (bar == std::string_view::npos)
            return fields;
        start = bar + 1;
    }
}

void ComputeFactors(Category &category) {
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < category.Units.size(); ++i)
        index[category.Units[i].Name] = i;
    for (auto &unit : category.Units) {
        long double factor = 1;
        const UnitDef *u = &unit;
        for (std::size_t steps = 0; u->Reference != u->Name; ++steps) {
            if (steps > category.Units.size())
                Fail(unit.Line, "definition cycle at " + unit.Name);
            factor *= ParseRatio(u->Definition, u->Line);
            u = &category.Units[index.at(u->Reference)];
        }
        unit.Factor = static_cast<double>(factor);
    }
}

} // namespace

Catalogue ParseCatalogue(std::string_view text) {
    Catalogue catalogue;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("version:", 0) == 0) {
            catalogue.Version = Trim(std::string_view(line).substr(8));
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            catalogue.Categories.push_back({Trim(line.substr(1, line.size() - 2)), lineNo, {}});
            continue;
        }
        if (catalogue.Categories.empty())
            Fail(lineNo, "unit outside a category");
        const auto fields = SplitFields(line);
        const auto eq = fields[0].find('=');
        if (eq == std::string::npos)
            Fail(lineNo, "expected: name = number reference | source");
        UnitDef unit;
        unit.Line = lineNo;
        unit.Name = Trim(std::string_view(fields[0]).substr(0, eq));
        const std::string definition = Trim(std::string_view(fields[0]).substr(eq + 1));
        const auto space = definition.find(' ');
        if (unit.Name.empty() || space == std::string::npos)
            Fail(lineNo, "expected: name = number reference | source");
        unit.Definition = definition.substr(0, space);
        unit.Reference = Trim(std::string_view(definition).substr(space + 1));
        unit.Source = fields.size() > 1 ? fields[1] : std::string();
        unit.Notes = fields.size() > 2 ? fields[2] : std::string();
        auto &units = catalogue.Categories.back().Units;
        const bool isBase = unit.Reference == unit.Name;
        if (units.empty() != isBase)
            Fail(lineNo, "the first unit of a category, and only it, is its base unit");
        if (GbkByteCount(unit.Name) > 50)
            Fail(lineNo, "name longer than 50 bytes: " + unit.Name);
        for (const auto &other : units)
            if (other.Name == unit.Name)
                Fail(lineNo, "duplicate name in category: " + unit.Name);
        units.push_back(std::move(unit));
    }
    for (auto &category : catalogue.Categories) {
        if (category.Units.empty())
            Fail(category.Line, "category without a base unit: " + category.Name);
        for (const auto &unit : category.Units) {
            bool found = false;
            for (const auto &other : category.Units)
                found = found || other.Name == unit.Reference;
            if (!found)
                Fail(unit.Line, "reference unit not in this category: " + unit.Reference);
            if (ParseRatio(unit.Definition, unit.Line) <= 0)
                Fail(unit.Line, "factor must be positive: " + unit.Definition);
        }
        ComputeFactors(category);
    }
    if (catalogue.Version.empty())
        Fail(lineNo, "missing version line");
    return catalogue;
}

} // namespace metrivo::catalogue
