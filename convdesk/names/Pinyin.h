#pragma once
// Pinyin readings of names and the matching of typed Latin letters against them, and the
// reading of a typed text as Traditional Chinese.

#include "LikePattern.h"

#include <string>
#include <string_view>
#include <vector>

namespace metrivo::names {

// The toneless pinyin of a name, one syllable per Chinese character, ü written "v"
// (千米 -> qian, mi; 功率 -> gong, lv). The readings come from ICU's Han-Latin, except
// for the characters and words unit names read otherwise (长度 chang, 市石 dan, ...). A
// run of ASCII letters and digits counts as one lower-case syllable (平方km -> ping, fang,
// km); blanks, punctuation and characters without a reading separate syllables and are
// not part of any.
std::vector<std::string> PinyinSyllables(std::string_view name);

// The syllables joined by blanks ("qian mi"); empty when the name has none.
std::string PinyinText(std::string_view name);

// A typed text read as pinyin: ASCII letters, with blanks or apostrophes where the user
// marks where a syllable begins, in any letter case. A match reads the syllables once,
// keeping each position in the letters a syllable may end at once, however many ways
// there are to split the letters: n syllables visit at most n * (letters + 1) positions.
// A query holds that work space, so one thread at a time uses it.
class PinyinQuery {
public:
    explicit PinyinQuery(std::string_view text);

    // False for any text with other characters, or without a letter: such a text is no
    // pinyin and matches nothing.
    bool IsValid() const { return !letters_.empty() && valid_; }

    // While typing: the letters spell the start of each of consecutive syllables, from
    // the first syllable (StartOfName) or from any one (AnyPart), and may stop inside the
    // last syllable. Each syllable takes a beginning of its spelling: its first letter,
    // more of it, or all of it (qm, qianmi, qian mi and qia all match qian mi).
    bool MatchesTyping(const std::vector<std::string> &syllables, MatchMode mode) const;

    // For naming a unit outright: every syllable of the name, each spelt by its initial
    // (the first letter, or zh/ch/sh) or in full (qm, qianmi, qian m -> 千米; not qia).
    bool MatchesWhole(const std::vector<std::string> &syllables) const;

private:
    bool Take(const std::string &syllable, std::size_t q, std::size_t n) const;
    void NextSyllable() const;
    void Reach(std::size_t q) const;

    std::string letters_;          // lower case, separators removed
    std::vector<bool> startsHere_; // a separator stood before letters_[i]
    bool valid_ = true;

    // The positions reached after the syllables read so far, and after the next one; a
    // position is in next_ when its mark_ is stamp_.
    mutable std::vector<std::size_t> reached_;
    mutable std::vector<std::size_t> next_;
    mutable std::vector<unsigned> mark_;
    mutable unsigned stamp_ = 0;
};

// The text with Traditional characters turned into Simplified ones as ICU's Hant-Hans does
// it (千瓦時 -> 千瓦时), from a table read through ICU at build time: at each place the
// longest Traditional word or character of its rules; other characters unchanged.
std::string ToSimplified(std::string_view text);

} // namespace metrivo::names
