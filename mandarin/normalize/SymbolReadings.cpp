#include "SymbolReadings.h"

#include "CharClass.h"

#include <algorithm>
#include <iterator>

namespace mandarin {

namespace {

using Where = SymbolReadings::Where;

// Sorted by symbol, for a binary search.
constexpr SymbolReadings::Row kRows[] = {
    {u'&', "he2", Where::Anywhere},
    {u'*', "cheng2", Where::BetweenOperands},
    {u'+', "jia1", Where::BetweenOperands},
    {u'<', "xiao3 yu2", Where::BetweenOperands},
    {u'=', "deng3 yu2", Where::Anywhere},
    {u'>', "da4 yu2", Where::BetweenOperands},
    {u'\u00B0', "du4", Where::Anywhere}, // °
    {u'\u00B1', "zheng4 fu4", Where::Anywhere}, // ±
    {u'\u00B2', "ping2 fang1", Where::Anywhere}, // ²
    {u'\u00B3', "li4 fang1", Where::Anywhere}, // ³
    {u'\u00BC', "si4 fen1 zhi1 yi1", Where::Anywhere}, // ¼
    {u'\u00BD', "er4 fen1 zhi1 yi1", Where::Anywhere}, // ½
    {u'\u00BE', "si4 fen1 zhi1 san1", Where::Anywhere}, // ¾
    {u'\u00D7', "cheng2", Where::Anywhere}, // ×
    {u'\u00F7', "chu2 yi3", Where::Anywhere}, // ÷
    // Greek capitals; a small letter is looked up as its capital.
    {u'\u0391', "a1 er3 fa3", Where::Isolated}, // Α
    {u'\u0392', "bei4 ta3", Where::Isolated},
    {u'\u0393', "ga1 ma3", Where::Isolated},
    {u'\u0394', "de2 er3 ta3", Where::Isolated},
    {u'\u0395', "yi1 pu3 xi1 long2", Where::Isolated},
    {u'\u0396', "jie2 ta3", Where::Isolated},
    {u'\u0397', "yi1 ta3", Where::Isolated},
    {u'\u0398', "xi1 ta3", Where::Isolated},
    {u'\u0399', "yue1 ta3", Where::Isolated},
    {u'\u039A', "ka3 pa4", Where::Isolated},
    {u'\u039B', "lan2 mu3 da2", Where::Isolated},
    {u'\u039C', "miu4", Where::Isolated},
    {u'\u039D', "niu2", Where::Isolated},
    {u'\u039E', "ke4 xi1", Where::Isolated},
    {u'\u039F', "ao4 mi3 ke4 rong2", Where::Isolated},
    {u'\u03A0', "pai4", Where::Isolated},
    {u'\u03A1', "rou4", Where::Isolated},
    {u'\u03A3', "xi1 ge2 ma3", Where::Isolated},
    {u'\u03A4', "tao4", Where::Isolated},
    {u'\u03A5', "yu3 pu3 xi1 long2", Where::Isolated},
    {u'\u03A6', "fu2 ai4", Where::Isolated},
    {u'\u03A7', "ka3 yi1", Where::Isolated},
    {u'\u03A8', "pu3 xi1", Where::Isolated},
    {u'\u03A9', "ou1 mi3 ga1", Where::Isolated}, // Ω
    {u'\u2030', "qian1 fen1 hao4", Where::Anywhere}, // ‰ on its own
    {u'\u2103', "she4 shi4 du4", Where::Anywhere}, // ℃
    {u'\u2109', "hua2 shi4 du4", Where::Anywhere}, // ℉
    {u'\u2153', "san1 fen1 zhi1 yi1", Where::Anywhere}, // ⅓
    {u'\u2154', "san1 fen1 zhi1 er4", Where::Anywhere}, // ⅔
    {u'\u215B', "ba1 fen1 zhi1 yi1", Where::Anywhere}, // ⅛
    {u'\u2192', "dao4", Where::BetweenOperands}, // →
    {u'\u221A', "gen1 hao4", Where::Anywhere}, // √
    {u'\u221E', "wu2 qiong2 da4", Where::Anywhere}, // ∞
    {u'\u2248', "yue1 deng3 yu2", Where::Anywhere}, // ≈
    {u'\u2260', "bu4 deng3 yu2", Where::Anywhere}, // ≠
    {u'\u2264', "xiao3 yu2 deng3 yu2", Where::Anywhere}, // ≤
    {u'\u2265', "da4 yu2 deng3 yu2", Where::Anywhere}, // ≥
    {u'\u2A7D', "xiao3 yu2 deng3 yu2", Where::Anywhere}, // ⩽
    {u'\u2A7E', "da4 yu2 deng3 yu2", Where::Anywhere}, // ⩾
    {u'\u338E', "hao2 ke4", Where::Anywhere}, // ㎎
    {u'\u338F', "qian1 ke4", Where::Anywhere}, // ㎏
    {u'\u3396', "hao2 sheng1", Where::Anywhere}, // ㎖
    {u'\u339C', "hao2 mi3", Where::Anywhere}, // ㎜
    {u'\u339D', "li2 mi3", Where::Anywhere}, // ㎝
    {u'\u339E', "gong1 li3", Where::Anywhere}, // ㎞
    {u'\u33A1', "ping2 fang1 mi3", Where::Anywhere}, // ㎡
};

static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const auto &a, const auto &b) { return a.symbol < b.symbol; }));

constexpr const char *kNumbers[] = {
    "yi1",      "er4",       "san1",     "si4",      "wu3",       "liu4",      "qi1",
    "ba1",      "jiu3",      "shi2",     "shi2 yi1", "shi2 er4",  "shi2 san1", "shi2 si4",
    "shi2 wu3", "shi2 liu4", "shi2 qi1", "shi2 ba1", "shi2 jiu3", "er4 shi2",
};

// The number a circled, bracketed, dotted or Roman numeral stands for, or 0.
int numeralValue(char16_t c)
{
    struct Block
    {
        char16_t first, last;
    };
    static constexpr Block blocks[] = {
        {0x2460, 0x2473}, // ① to ⑳
        {0x2474, 0x2487}, // ⑴ to ⒇
        {0x2488, 0x249B}, // ⒈ to ⒛
        {0x24F5, 0x24FE}, // ⓵ to ⓾
        {0x2776, 0x277F}, // ❶ to ❿
        {0x2780, 0x2789}, // ➀ to ➉
        {0x278A, 0x2793}, // ➊ to ➓
        {0x2160, 0x216B}, // Ⅰ to Ⅻ
        {0x2170, 0x217B}, // ⅰ to ⅻ
        {0x3220, 0x3229}, // ㈠ to ㈩
        {0x3280, 0x3289}, // ㊀ to ㊉
    };
    for (const Block &b : blocks) {
        if (c >= b.first && c <= b.last)
            return c - b.first + 1;
    }
    return 0;
}

bool isGreek(char16_t c)
{
    return c >= 0x0370 && c <= 0x03FF;
}

// What can stand on either side of an operator: a digit, a letter, a hanzi numeral or a
// closing bracket, past any spaces.
bool isOperand(QStringView text, qsizetype i, int step)
{
    while (i >= 0 && i < text.size() && text[i] == u' ')
        i += step;
    if (i < 0 || i >= text.size())
        return false;
    const char16_t c = CharClass::foldWidth(text[i].unicode());
    return CharClass::isDigit(c) || CharClass::isAsciiLetter(c) || isGreek(c)
        || (step < 0 && c == u')') || (step > 0 && c == u'(');
}

// Where a quantity's unit follows a per sign: 5元/斤, 3次/天, 60公里/小时. A digit close
// before the sign, and a hanzi after it.
bool isPerUnit(QStringView text, qsizetype i)
{
    if (i + 1 >= text.size() || !CharClass::isHanBmp(text[i + 1].unicode()))
        return false;
    for (qsizetype k = i - 1; k >= 0 && k >= i - 4; --k) {
        const char16_t c = text[k].unicode();
        if (CharClass::isDigit(c))
            return true;
        if (!CharClass::isHanBmp(c) && !CharClass::isAsciiLetter(c))
            return false;
    }
    return false;
}

} // namespace

std::span<const SymbolReadings::Row> SymbolReadings::rows()
{
    return kRows;
}

SymbolReadings::Result SymbolReadings::at(QStringView text, qsizetype i)
{
    Result none {i, {}};
    if (i < 0 || i >= text.size())
        return none;
    char16_t c = CharClass::foldWidth(text[i].unicode());
    if (c == 0x03C2) // final sigma
        c = 0x03A3;
    else if (c >= 0x03B1 && c <= 0x03C9)
        c -= 0x20;
    if (const int n = numeralValue(c))
        return {i + 1, QLatin1StringView(kNumbers[n - 1])};
    if (c == u'/')
        return isPerUnit(text, i) ? Result {i + 1, QStringLiteral("mei3")} : none;
    const auto it = std::lower_bound(std::begin(kRows), std::end(kRows), c,
                                     [](const Row &r, char16_t s) { return r.symbol < s; });
    if (it == std::end(kRows) || it->symbol != c)
        return none;
    switch (it->where) {
    case Where::Anywhere:
        break;
    case Where::BetweenOperands:
        if (!isOperand(text, i - 1, -1) || !isOperand(text, i + 1, 1))
            return none;
        break;
    case Where::Isolated:
        if ((i > 0 && isGreek(text[i - 1].unicode()))
            || (i + 1 < text.size() && isGreek(text[i + 1].unicode())))
            return none;
        break;
    }
    return {i + 1, QLatin1StringView(it->reading)};
}

} // namespace mandarin
