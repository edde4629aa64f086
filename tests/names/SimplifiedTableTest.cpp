// The Traditional-to-Simplified reading the programs use, from a table made at build time,
// gives what ICU's Hant-Hans transliterator gives: for every shipped name and alias, their
// Traditional spellings, every code point, every word of ICU's rules alone, in a sentence and
// run together, and mixed text built from all of these.

#include "Pinyin.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <unicode/translit.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace metrivo;

namespace {

std::string Utf8(const icu::UnicodeString &text) {
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

icu::Transliterator &Icu(const char *id) {
    static std::map<std::string, std::unique_ptr<icu::Transliterator>> made;
    auto &slot = made[id];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            throw std::runtime_error(std::string("ICU ") + id + ": " + u_errorName(status));
    }
    return *slot;
}

std::string ThroughIcu(const char *id, const std::string &text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    Icu(id).transliterate(unicode);
    return Utf8(unicode);
}

std::vector<std::string> InTraditional(const std::vector<std::string> &texts) {
    std::vector<std::string> traditional;
    for (const std::string &text : texts)
        traditional.push_back(ThroughIcu("Hans-Hant", text));
    return traditional;
}

// The keys of ICU's Hant-Hans rules ("\u4E8E\u98DB > \u4E8E\u98DE;"), unescaped by ICU.
std::vector<std::string> RuleWords() {
    icu::UnicodeString rules;
    Icu("Hant-Hans").toRules(rules, true);
    std::vector<std::string> words;
    int32_t start = 0;
    while (start < rules.length()) {
        int32_t end = rules.indexOf(u'\n', start);
        if (end < 0)
            end = rules.length();
        const int32_t arrow = rules.indexOf(u" > ", start);
        if (arrow > start && arrow < end)
            words.push_back(Utf8(icu::UnicodeString(rules, start, arrow - start).unescape()));
        start = end + 1;
    }
    return words;
}

// Every code point but the surrogates, 4,096 to a text, each after a blank (so read alone)
// and all of them one after another.
std::vector<std::string> EveryCodePoint() {
    std::vector<std::string> texts;
    for (UChar32 first = 1; first <= 0x10FFFF; first += 4096) {
        icu::UnicodeString alone;
        icu::UnicodeString together;
        for (UChar32 cp = first; cp < first + 4096 && cp <= 0x10FFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            alone.append(u' ').append(cp);
            together.append(cp);
        }
        texts.push_back(Utf8(alone));
        texts.push_back(Utf8(together));
    }
    return texts;
}

std::vector<std::string> WordsInSentences() {
    std::vector<std::string> texts;
    for (const std::string &word : RuleWords()) {
        texts.push_back(word);
        texts.push_back("這個" + word + "單位");
        texts.push_back("5 " + word + " 米");
    }
    return texts;
}

std::vector<std::string> WordsRunTogether() {
    std::string all;
    std::string reversed;
    const std::vector<std::string> words = RuleWords();
    for (const std::string &word : words)
        all += word;
    for (auto it = words.rbegin(); it != words.rend(); ++it)
        reversed += *it;
    return {all, reversed};
}

// Pieces drawn at random (a fixed seed): words of the rules and their beginnings and ends,
// single Traditional characters, Simplified names, ASCII, punctuation.
std::vector<std::string> MixedText() {
    std::vector<std::string> pieces = RuleWords();
    const std::size_t wordCount = pieces.size();
    for (std::size_t i = 0; i < wordCount; ++i) {
        const icu::UnicodeString word = icu::UnicodeString::fromUTF8(pieces[i]);
        if (word.countChar32() > 1) {
            const int32_t second = word.moveIndex32(0, 1);
            pieces.push_back(Utf8(icu::UnicodeString(word, 0, word.length() - 1)));
            pieces.push_back(Utf8(icu::UnicodeString(word, second)));
        }
    }
    icu::UnicodeSet sources;
    Icu("Hant-Hans").getSourceSet(sources);
    for (int32_t r = 0; r < sources.getRangeCount(); ++r)
        for (UChar32 cp = sources.getRangeStart(r); cp <= sources.getRangeEnd(r); ++cp)
            pieces.push_back(Utf8(icu::UnicodeString(cp)));
    for (const std::string &name : test::EveryShippedName())
        pieces.push_back(name);
    for (const char *other : {" ", "km", "5", "/", "·", "（", "）", "²", "\xF0\xA0\x80\x80"})
        pieces.emplace_back(other);

    std::mt19937 random(20261214);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 12);
    std::vector<std::string> texts;
    for (int t = 0; t < 20000; ++t) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[pick(random)];
        texts.push_back(std::move(text));
    }
    return texts;
}

struct Corpus {
    const char *name;
    std::function<std::vector<std::string>()> texts;
};

const Corpus kCorpora[] = {
    {"ShippedNamesAndAliases", test::EveryShippedName},
    {"ShippedNamesInTraditional", [] { return InTraditional(test::EveryShippedName()); }},
    {"EveryCodePoint", EveryCodePoint},
    {"WordsOfTheRulesAloneAndInSentences", WordsInSentences},
    {"WordsOfTheRulesRunTogether", WordsRunTogether},
    {"MixedText", MixedText},
};

class SimplifiedTableTest : public testing::TestWithParam<Corpus> {};

TEST_P(SimplifiedTableTest, GivesWhatIcuGives) {
    const std::vector<std::string> texts = GetParam().texts();
    ASSERT_FALSE(texts.empty());
    int wrong = 0;
    for (const std::string &text : texts) {
        const std::string expected = ThroughIcu("Hant-Hans", text);
        if (names::ToSimplified(text) != expected && ++wrong <= 5)
            ADD_FAILURE() << "text " << text.substr(0, 200) << "\nICU  " << expected.substr(0, 200)
                          << "\nours " << names::ToSimplified(text).substr(0, 200);
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, SimplifiedTableTest, testing::ValuesIn(kCorpora),
                         [](const testing::TestParamInfo<Corpus> &info) {
                             return std::string(info.param.name);
                         });

TEST(SimplifiedTableTest, KeepsBytesThatAreNoUtf8) {
    // ICU would put U+FFFD in their place; a text that is no name stays no name.
    EXPECT_EQ(names::ToSimplified("\xFF時\xC3"), "\xFF时\xC3");
    EXPECT_EQ(names::ToSimplified("英\xE5\x8B畝"), "英\xE5\x8B亩");
}

} // namespace
