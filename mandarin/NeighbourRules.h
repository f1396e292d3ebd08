#pragma once

#include "WordSequence.h"

namespace mandarin {

// Readings a single neighbouring character settles, where the dictionary
// gives the word one reading whatever stands beside it: 弄 lòng as a lane
// after its number (593弄), 载 zǎi as a year after a numeral (二载, 千载),
// 边 neutral after a direction (右边, 西南边), 累 lěi before a promotion
// (累迁, 累官), 降 xiáng after 迎, 盛 chéng before what is served and 侗 dòng
// before what the Dong people sing and build.
class NeighbourRules
{
public:
    explicit NeighbourRules(const PinyinIndex &index);

    // `before` is the character right before the run of hanzi (0 at the
    // start of the text).
    void apply(WordSequence &words, char32_t before) const;

private:
    quint16 m_long4, m_zai3, m_bian5, m_lei3, m_xiang2, m_cheng2, m_dong4;
};

} // namespace mandarin
