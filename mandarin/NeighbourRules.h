#pragma once

#include "WordSequence.h"

namespace mandarin {

// Readings a single neighbouring character settles, where the dictionary
// gives the word one reading whatever stands beside it: 弄 lòng as a lane
// after its number (593弄), 载 zǎi as a year after a numeral (二载, 千载),
// 边 neutral after a direction (右边, 西南边), 累 lěi before a promotion
// (累迁, 累官), 降 xiáng after 迎, 盛 chéng before what is served, 侗 dòng
// before what the Dong people sing and build, 过 the particle after a verb
// of doing (去过, 效力过), 将 jiàng after a state (魏将), 炸 zhá before what
// is fried, 杆 gǎn of a stick held (笔杆, 驾驶杆), 撒 sǎ when scattered
// onto something (撒上), 柏 bó beginning a foreign name (柏培拉), 相 xiàng
// a state's minister (秦相, 国相) and 臭 xiù a smell in 无臭.
class NeighbourRules
{
public:
    explicit NeighbourRules(const PinyinIndex &index);

    // `before` is the character right before the run of hanzi (0 at the
    // start of the text).
    void apply(WordSequence &words, char32_t before) const;

    // One character of a word, with what stands beside it across the
    // word's edges.
    struct Site
    {
        char32_t c;
        qsizetype k; // its place in the word
        qsizetype n; // the word's length
        char32_t left, right; // 0 at the edges of the run
        char32_t first; // the word's first character
        bool leftAlone; // `left` is a word of one character
    };

private:
    enum Reading {
        Long4,
        Zai3,
        Bian5,
        Lei3,
        Xiang2,
        Cheng2,
        Dong4,
        Guo5,
        Jiang4,
        Zha2,
        Gan3,
        Sa3,
        Bo2,
        Xiang4,
        Xiu4,
        Ba1,
        Feng4,
        Pu1,
        Zan3,
        Count
    };
    static int readingOf(const Site &s);

    quint16 m_syllables[Count];
};

} // namespace mandarin
