#include "Pinyin.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace metrivo::names {

namespace {

#include "PinyinTable.inc"

// The Traditional text at `at` in kSimplifiedText, its Simplified text right after it.
struct SimplifiedEntry {
    std::uint32_t at;
    std::uint16_t traditionalSize;
    std::uint16_t simplifiedSize;
};

#include "SimplifiedTable.inc"

std::string_view Traditional(const SimplifiedEntry &entry) {
    return {kSimplifiedText + entry.at, entry.traditionalSize};
}

std::string_view Simplified(const SimplifiedEntry &entry) {
    return {kSimplifiedText + entry.at + entry.traditionalSize, entry.simplifiedSize};
}

// Readings unit names need where Han-Latin's one reading of a character is another one.
// Longer words come first: they hold the exceptions to the single characters below.
struct WordReading {
    std::string_view word;
    std::string_view pinyin; // syllables separated by blanks
};
constexpr WordReading kWordReadings[] = {
    {"英石", "ying shi"}, // the stone of 14 pounds: 石 as rock
    {"石油", "shi you"},  // 石油桶: oil, the rock again
    {"伽马", "ga ma"},    // gamma (伽 alone, the gal, reads jia)
    {"长", "chang"},      // 长度, 长吨: long, not the elder (zhang)
    {"石", "dan"},        // 市石, 石: the ten-dou measure of grain
    {"合", "ge"},         // 市合, 合: a tenth of a sheng
    {"勒", "le"},         // 勒克斯, 贝可勒尔, 斯勒格
    {"匙", "chi"},        // 汤匙, 茶匙: spoon, not the key (yaoshi)
};

bool IsAsciiAlnum(UChar32 c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void AppendWords(std::vector<std::string> &out, std::string_view words) {
    while (!words.empty()) {
        const std::size_t blank = words.find(' ');
        out.emplace_back(words.substr(0, blank));
        words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
    }
}

const WordReading *WordAt(std::string_view rest) {
    for (const WordReading &reading : kWordReadings)
        if (rest.starts_with(reading.word))
            return &reading;
    return nullptr;
}

// A typed letter against a letter of a syllable: u also stands for ü (v), as on keyboards
// without ü.
bool SameLetter(char typed, char spelt) {
    return typed == spelt || (typed == 'u' && spelt == 'v');
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\'';
}

// The longest Traditional character or word the text begins with, as ICU's rules take it;
// `head` is the text's first character. The words that begin with one character are few.
const SimplifiedEntry *TraditionalAt(std::string_view text, std::string_view head) {
    const auto *entry = std::lower_bound(
        std::begin(kSimplifiedTable), std::end(kSimplifiedTable), head,
        [](const SimplifiedEntry &e, std::string_view key) { return Traditional(e) < key; });
    const SimplifiedEntry *longest = nullptr;
    for (; entry != std::end(kSimplifiedTable) && Traditional(*entry).starts_with(head); ++entry)
        if (text.starts_with(Traditional(*entry)) &&
            (longest == nullptr || entry->traditionalSize > longest->traditionalSize))
            longest = entry;
    return longest;
}

} // namespace

std::vector<std::string> PinyinSyllables(std::string_view name) {
    std::vector<std::string> syllables;
    std::string latin;
    const auto flushLatin = [&] {
        if (!latin.empty())
            syllables.push_back(std::move(latin));
        latin.clear();
    };
    const auto *bytes = reinterpret_cast<const uint8_t *>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    int32_t i = 0;
    while (i < length) {
        if (const WordReading *word = WordAt(name.substr(static_cast<std::size_t>(i)))) {
            flushLatin();
            AppendWords(syllables, word->pinyin);
            i += static_cast<int32_t>(word->word.size());
            continue;
        }
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (IsAsciiAlnum(c)) {
            latin += FoldAscii(static_cast<char>(c));
            continue;
        }
        flushLatin();
        if (c >= static_cast<UChar32>(kPinyinFirst) && c <= static_cast<UChar32>(kPinyinLast)) {
            if (const unsigned short n = kPinyinReadings[c - kPinyinFirst])
                syllables.emplace_back(kPinyinSyllables[n]);
        }
    }
    flushLatin();
    return syllables;
}

std::string PinyinText(std::string_view name) {
    std::string text;
    for (const std::string &syllable : PinyinSyllables(name))
        text += (text.empty() ? "" : " ") + syllable;
    return text;
}

PinyinQuery::PinyinQuery(std::string_view text) {
    bool separated = false;
    for (const char c : text) {
        if (IsSeparator(c)) {
            separated = true;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            letters_ += FoldAscii(c);
            startsHere_.push_back(separated);
            separated = false;
        } else {
            valid_ = false;
            return;
        }
    }
}

bool PinyinQuery::Take(const std::string &syllable, std::size_t q, std::size_t n) const {
    if (n == 0 || n > syllable.size() || q + n > letters_.size())
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!SameLetter(letters_[q + i], syllable[i]) || (i > 0 && startsHere_[q + i]))
            return false;
    return true;
}

void PinyinQuery::NextSyllable() const {
    mark_.resize(letters_.size() + 1);
    if (++stamp_ == 0) {
        std::fill(mark_.begin(), mark_.end(), 0u);
        stamp_ = 1;
    }
    next_.clear();
}

void PinyinQuery::Reach(std::size_t q) const {
    if (mark_[q] != stamp_) {
        mark_[q] = stamp_;
        next_.push_back(q);
    }
}

bool PinyinQuery::MatchesTyping(const std::vector<std::string> &syllables, MatchMode mode) const {
    if (!IsValid())
        return false;
    const std::size_t end = letters_.size();
    const std::size_t starts = mode == MatchMode::StartOfName ? 1 : syllables.size();
    std::size_t spelt = 0; // no more letters than all syllables together
    for (const std::string &syllable : syllables)
        spelt += syllable.size();
    if (end > spelt)
        return false;
    reached_.clear();
    for (std::size_t s = 0; s < syllables.size(); ++s) {
        if (s < starts)
            reached_.push_back(0); // never reached otherwise: a syllable takes a letter
        if (reached_.empty())
            return false;
        NextSyllable();
        const std::string &syllable = syllables[s];
        for (const std::size_t q : reached_)
            for (std::size_t n = 1; n <= syllable.size() && q + n <= end; ++n) {
                if (!SameLetter(letters_[q + n - 1], syllable[n - 1]) ||
                    (n > 1 && startsHere_[q + n - 1]))
                    break;
                if (q + n == end)
                    return true;
                Reach(q + n);
            }
        reached_.swap(next_);
    }
    return false;
}

bool PinyinQuery::MatchesWhole(const std::vector<std::string> &syllables) const {
    if (!IsValid() || syllables.empty())
        return false;
    const std::size_t end = letters_.size();
    const std::size_t count = syllables.size();
    if (end < count)
        return false; // a letter at least for each syllable
    reached_.assign(1, 0);
    for (std::size_t s = 0; s < count; ++s) {
        NextSyllable();
        const std::string &syllable = syllables[s];
        const bool twoLetterInitial =
            syllable.size() > 2 && syllable[1] == 'h' &&
            std::string_view("zcs").find(syllable[0]) != std::string_view::npos;
        const std::size_t takes[] = {1, twoLetterInitial ? 2u : 1u, syllable.size()};
        const std::size_t later = count - s - 1; // syllables after this one
        for (const std::size_t q : reached_)
            for (const std::size_t n : takes)
                if (Take(syllable, q, n) && end - (q + n) >= later)
                    Reach(q + n);
        reached_.swap(next_);
        if (reached_.empty())
            return false;
    }
    return mark_[end] == stamp_;
}

std::string ToSimplified(std::string_view text) {
    std::string simplified;
    simplified.reserve(text.size());
    const auto *bytes = reinterpret_cast<const uint8_t *>(text.data());
    const std::size_t length = text.size();
    std::size_t i = 0;
    while (i < length) {
        if (bytes[i] < 0x80) { // ASCII has no Traditional form
            simplified += text[i++];
            continue;
        }
        const std::size_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        const std::string_view rest = text.substr(start);
        // Bytes that are no UTF-8 stay as they are: they name nothing either way.
        if (const SimplifiedEntry *entry =
                c < 0 ? nullptr : TraditionalAt(rest, rest.substr(0, i - start))) {
            simplified += Simplified(*entry);
            i = start + entry->traditionalSize;
            continue;
        }
        simplified += rest.substr(0, i - start);
    }
    return simplified;
}

} // namespace metrivo::names
