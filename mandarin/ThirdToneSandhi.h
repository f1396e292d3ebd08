#pragma once

#include "PinyinIndex.h"
#include "ReadingSpan.h"

#include <QStringView>

namespace mandarin {

// The third tone said before another third tone as a second (你好 ni2 hao3), decided by how
// the syllables group, not by how they run on: inside a word first, each word taken apart
// into the words it is made of (展览馆 is 展览 + 馆: zhan2 lan2 guan3; 小老虎 is 小 + 老虎:
// xiao3 lao2 hu3), then by how the words of a phrase group into prosodic words. Two words
// of one syllable make a foot (很好 hen2 hao3), a single syllable leans on the word after
// it (买水果: mai3 shui2 guo3, since 水 has turned second), or at the end of a phrase on
// the one before (老板好 lao2 ban2 hao3). Between two longer words the tone stays. A phrase
// ends at any mark between two spans and at a Latin word.
class ThirdToneSandhi
{
public:
    explicit ThirdToneSandhi(const PinyinIndex &index);

    // Changes the tone digits of `spans`, made from `text`, in place.
    void apply(QStringView text, ReadingSpans &spans) const;

private:
    struct Syllable;
    void inWord(QStringView word, Syllable *syllables, qsizetype count) const;

    const PinyinIndex &m_index;
};

} // namespace mandarin
