#include "NeighbourRules.h"

#include "Hanzi.h"

namespace mandarin {

namespace {

bool isNumeral(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９')
        || among(c, U"一二三四五六七八九十百千万两半几数");
}

} // namespace

NeighbourRules::NeighbourRules(const PinyinIndex &index)
    : m_long4(index.syllableId(QLatin1StringView("long4")))
    , m_zai3(index.syllableId(QLatin1StringView("zai3")))
    , m_bian5(index.syllableId(QLatin1StringView("bian5")))
    , m_lei3(index.syllableId(QLatin1StringView("lei3")))
    , m_xiang2(index.syllableId(QLatin1StringView("xiang2")))
    , m_cheng2(index.syllableId(QLatin1StringView("cheng2")))
    , m_dong4(index.syllableId(QLatin1StringView("dong4")))
{ }

void NeighbourRules::apply(WordSequence &words, char32_t before) const
{
    for (size_t i = 0; i < words.size(); ++i) {
        SegmentedWord &w = words[i];
        const qsizetype n = w.chars.size();
        // The character before each of the word's, across the word's start.
        const char32_t prev = i > 0 ? words[i - 1].chars.back() : before;
        const char32_t after = i + 1 < words.size() ? words[i + 1].chars.front() : 0;
        for (qsizetype k = 0; k < n; ++k) {
            const char32_t c = w.chars[k];
            const char32_t left = k > 0 ? w.chars[k - 1] : prev;
            const char32_t right = k + 1 < n ? w.chars[k + 1] : after;
            quint16 reading = 0;
            // A lane is numbered, a thing done to something is not: 弄 after
            // its number only, and never inside a word (弄清, 弄干).
            if (c == U'弄' && n == 1 && isNumeral(left))
                reading = m_long4;
            // 二载, 三年五载, 千载难逢; not 满载 or 下载.
            else if (c == U'载' && isNumeral(left) && (k > 0 || n == 1))
                reading = m_zai3;
            // The side of something: 右边, 西南边, 里边; 一边 and 周边 keep theirs.
            else if (c == U'边' && k == n - 1 && n >= 2 && n <= 3
                     && among(w.chars[0], U"左右上下前后里外东西南北")
                     && among(w.chars[n - 2], U"左右上下前后里外东西南北"))
                reading = m_bian5;
            // 累迁, 累官至, 累转: promoted time and again.
            else if (c == U'累' && n == 1 && among(right, U"迁转官升擢任加赠封"))
                reading = m_lei3;
            // 出城迎降, 请降: giving oneself up.
            else if (c == U'降' && n == 1 && among(left, U"迎请乞纳受招劝诱逼"))
                reading = m_xiang2;
            // Filling a bowl: 盛饭, 盛米饭, 盛汤.
            else if (c == U'盛' && n == 1 && among(right, U"饭米汤粥菜水酒满"))
                reading = m_cheng2;
            // 侗歌, 侗戏, 侗寨: the people's; a given name keeps tóng.
            else if (c == U'侗' && n == 1 && among(right, U"歌戏寨语乡家人族"))
                reading = m_dong4;
            if (reading)
                w.syllables[k] = reading;
        }
    }
}

} // namespace mandarin
