#pragma once

#include "WordSequence.h"

namespace mandarin {

// The tone changes of 一 and 不, which the voice does not make itself (it
// does make the third-tone change, so that one is left to it):
// 不 before a fourth tone is bù → bú; 一 before a fourth tone is yí and
// before the other tones yì, except where it counts or orders (第一, 十一,
// 一九八四, 一月), ends a word (统一, 唯一) or stands last; in 看一看,
// 想了一想 and 是不是 both are light.
class ToneSandhi
{
public:
    explicit ToneSandhi(const PinyinIndex &index);
    void apply(WordSequence &words) const;

private:
    int toneOf(quint16 syllable) const;

    const PinyinIndex &m_index;
    quint16 m_yi1, m_yi2, m_yi4, m_yi5, m_bu4, m_bu2, m_bu5;
};

} // namespace mandarin
