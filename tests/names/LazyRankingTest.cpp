// The hits ranked as the list needs them, fetched to the end in pieces of any size, are
// those of the full ranking in the same order, on a generated index large enough that some
// ranges of the sorted names are walked rather than sorted: a name repeated thousands of
// times (exact rank), thousands of names beginning 千 (prefix rank, and the pinyin q...).

#include "NameIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace metrivo::names;

namespace {

const char *const kCharacters[] = {"千", "米", "克", "秒", "公", "里", "平", "方", "时", "瓦",
                                   "度", "斤", "两", "市", "英", "尺", "寸", "升", "毫", "微",
                                   "兆", "帕", "牛", "焦", "卡", "磅", "安", "伏", "长", "重"};
// Mixes both cases, a digit, a slash and %, so that the case-folding and wildcard queries have
// names to hit.
const char *const kLetters[] = {"k", "m", "K", "M", "s", "g", "a", "W", "h", "2", "/", "%"};

// Builds one to four pieces, each a character from kCharacters or, when letters is set, a kLetters
// entry with odds one in three. For example, random() % 4 == 2 gives n = 3 pieces. The && skips
// the extra draw when letters is false, so the draws differ between the two kinds of call but stay
// fixed for the seed.
std::string RandomName(std::mt19937 &random, bool letters) {
    std::string name;
    for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
        name += letters && random() % 3 == 0 ? kLetters[random() % std::size(kLetters)]
                                             : kCharacters[random() % std::size(kCharacters)];
    return name;
}

// Keeps every name and alias in the order they were given to the index, so Queries can pick texts
// that really occur. The index itself is owned here.
struct Generated {
    std::vector<std::string> names;
    std::vector<std::string> aliases;
    std::unique_ptr<NameIndex> index;
};

// The fixed seed 7 makes the index the same on every run. Ids divisible by 3 are all 瓦 (4666
// units). Of the others, those with id % 5 in 0..2 start with 千; for example, id 5 gives 5 % 3 = 2
// and 5 % 5 = 0, so it becomes 千 plus a random tail.
Generated Generate() {
    std::mt19937 random(7);
    std::vector<UnitEntry> units;
    std::vector<AliasEntry> aliases;
    std::vector<CategoryEntry> categories;
    // Category ids run 1 to 6 so that CategoryId - 1 can index this vector when the names are
    // filled in below.
    for (int c = 1; c <= 6; ++c)
        categories.push_back({c, "类" + std::to_string(c)});
    Generated made;
    for (int id = 1; id <= 14000; ++id) {
        std::string name;
        if (id % 3 == 0)
            name = "瓦"; // one name thousands of times
        else if (id % 5 < 3)
            name = "千" + RandomName(random, true);
        else
            name = RandomName(random, true);
        // The category is a random id in 1..6, and its name stays empty until every unit exists.
        units.push_back({id, name, 1 + static_cast<int>(random() % 6), {}});
        made.names.push_back(name);
        // About one unit in four gets an alias, and one alias in ten of those gets a full-width or
        // ASCII qualifier.
        if (random() % 4 == 0) {
            std::string alias = RandomName(random, true);
            if (random() % 10 == 0)
                alias += random() % 2 ? "（美制）" : " (US)"; // a qualified alias
            aliases.push_back({id, alias});
            made.aliases.push_back(alias);
        }
    }
    // Qualified aliases whose word is a name thousands of names begin with.
    for (const char *alias : {"千（美制）", "瓦 (US)", "千米（英制）"}) {
        // These units take ids 14001 to 14003 in category 1, with Chinese-only names, so only
        // their aliases tie them to 千 and 瓦.
        const int id = static_cast<int>(units.size()) + 1;
        units.push_back({id, RandomName(random, false), 1, {}});
        made.names.push_back(units.back().Name);
        aliases.push_back({id, alias});
        made.aliases.push_back(alias);
    }
    for (UnitEntry &unit : units)
        unit.CategoryName = categories[static_cast<std::size_t>(unit.CategoryId - 1)].Name;
    made.index = std::make_unique<NameIndex>(std::move(units), std::move(categories), aliases);
    return made;
}

// The function-local static builds the 14003-unit index once per process, and every test and
// Queries share it.
const Generated &Index() {
    static const Generated generated = Generate();
    return generated;
}

// Starts with 38 fixed texts covering exact, prefix, pinyin, case, full-width, wildcard,
// Traditional, qualified and blank-bearing queries. It then adds 25 rounds of four texts drawn
// with seed 11, for 138 queries in all.
std::vector<std::string> Queries() {
    std::vector<std::string> queries{
        "瓦",     "千",     "千米", "q",    "qm",  "qian", "qianm", "qian m", "w",   "wa",
        "k",      "K",      "km",   "KM",   "m",   "s",    "米",    "克",     "时",  "時",
        "千瓦時", "%",      "_米",  "ｋｍ", "Ｋ",  "2",    "/",     "a",      "gal", "（美制）",
        "zz",     "千米（", "瓦 ",  "市 ",  " 千", "QM",   "u",     "v"};
    std::mt19937 random(11);
    const Generated &made = Index();
    for (int n = 0; n < 25; ++n) {
        const std::string &name = made.names[random() % made.names.size()];
        const std::string &alias = made.aliases[random() % made.aliases.size()];
        queries.push_back(name);
        queries.push_back(alias);
        // This is the alias up to its first blank: "瓦 (US)" gives "瓦". With no blank, find returns
        // npos and the whole alias is kept.
        queries.push_back(alias.substr(0, alias.find(' ')));
        // A piece of a name, cut at a character's boundary.
        std::size_t from = random() % name.size();
        // from is a byte offset, so it steps back over UTF-8 continuation bytes (10xxxxxx) to a
        // lead byte. In "千米" (six bytes), from = 4 falls inside 米, steps back to 3 and yields "米".
        while (from > 0 && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80)
            --from;
        queries.push_back(name.substr(from));
    }
    return queries;
}

// Turns each hit into text holding its name, unit position, level and alias number. Comparing
// these strings checks every field and prints readable diffs.
std::vector<std::string> Lines(const std::vector<RankedHit> &hits) {
    std::vector<std::string> lines;
    for (const RankedHit &hit : hits)
        lines.push_back(Index().index->Units()[hit.Index].Name + " #" + std::to_string(hit.Index) +
                        " rank " + std::to_string(static_cast<int>(hit.Level)) + " alias " +
                        std::to_string(hit.Alias));
    return lines;
}

// Calls Next with the same piece size until Done. Each call must report exactly how many hits it
// appended, never more than asked, and it may return fewer only once the ranking is finished.
std::vector<RankedHit> FetchAll(UnitRanking &ranking, std::size_t piece) {
    std::vector<RankedHit> hits;
    while (!ranking.Done()) {
        const std::size_t before = hits.size();
        const std::size_t given = ranking.Next(hits, piece);
        EXPECT_EQ(given, hits.size() - before);
        EXPECT_LE(given, piece);
        if (given < piece) {
            EXPECT_TRUE(ranking.Done()) << "fewer hits than asked for before the end";
        }
    }
    return hits;
}

TEST(LazyRanking, FetchedToTheEndListsTheFullRankingInItsOrder) {
    const NameIndex &index = *Index().index;
    for (const std::string &query : Queries()) {
        const auto expected = Lines(index.RankUnits(query));
        // A piece of 1 makes every hit its own call, 7 cuts across rank boundaries, and 100 takes
        // large blocks. Each size gets a fresh ranking, since a drained one stays Done.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{100}}) {
            UnitRanking ranking(index, query);
            EXPECT_EQ(Lines(FetchAll(ranking, piece)), expected)
                << "query \"" << query << "\" in pieces of " << piece;
        }
    }
}

TEST(LazyRanking, ListsOnlyTheHitsKeptInTheSameOrder) {
    const NameIndex &index = *Index().index;
    // Keeps every alias hit and only the name hits whose unit position leaves remainder 1 by 3.
    // The filtered lazy list must equal the full ranking filtered afterwards, order included.
    const auto keep = [](const RankedHit &hit) { return hit.Index % 3 == 1 || hit.Alias >= 0; };
    for (const char *query : {"千", "q", "瓦", "米", "k"}) {
        std::vector<RankedHit> expected;
        for (const RankedHit &hit : index.RankUnits(query))
            if (keep(hit))
                expected.push_back(hit);
        UnitRanking ranking(index, query, keep);
        EXPECT_EQ(Lines(FetchAll(ranking, 50)), Lines(expected)) << query;
    }
}

TEST(LazyRanking, BlankTextListsNothing) {
    // Covers empty text, ASCII blanks and the ideographic space U+3000. The first Next must append
    // nothing and leave the ranking Done.
    for (const char *blank : {"", "   ", "\u3000"}) {
        UnitRanking ranking(*Index().index, blank);
        std::vector<RankedHit> hits;
        EXPECT_EQ(ranking.Next(hits, 10), 0u);
        EXPECT_TRUE(ranking.Done());
    }
}

} // namespace
