/*
 * Rewrites the syllable ids of 一 and 不 in place, by the characters around them. apply() flattens
 * the words into one row of places, so a neighbour may belong to another word, then walks it once.
 * Only a 一 still read yi1 or a 不 still read bu4 is touched; other readings stay as set before.
 */
#include "ToneSandhi.h"

namespace mandarin {

namespace {

bool isNumeral(char32_t c)
{
    switch (c) {
    case U'零':
    case U'〇':
    case U'一':
    case U'二':
    case U'三':
    case U'四':
    case U'五':
    case U'六':
    case U'七':
    case U'八':
    case U'九':
    case U'十':
    case U'两':
    case U'几':
        return true;
    default:
        return false;
    }
}

// Points into the caller's words: syllable() returns a reference, so assigning to it changes the
// word itself.
struct Place
{
    SegmentedWord *word;
    qsizetype index;
    char32_t c() const { return word->chars[index]; }
    quint16 &syllable() const { return word->syllables[index]; }
};

} // namespace

ToneSandhi::ToneSandhi(const PinyinIndex &index)
    : m_index(index)
    , m_yi1(index.syllableId(QLatin1StringView("yi1")))
    , m_yi2(index.syllableId(QLatin1StringView("yi2")))
    , m_yi4(index.syllableId(QLatin1StringView("yi4")))
    , m_yi5(index.syllableId(QLatin1StringView("yi5")))
    , m_bu4(index.syllableId(QLatin1StringView("bu4")))
    , m_bu2(index.syllableId(QLatin1StringView("bu2")))
    , m_bu5(index.syllableId(QLatin1StringView("bu5")))
{ }

// Syllables end in their tone digit, so "hao3" gives 3; an id with no syllable text gives 0, which
// matches no rule.
int ToneSandhi::toneOf(quint16 syllable) const
{
    const QLatin1StringView s = m_index.syllable(syllable);
    return s.isEmpty() ? 0 : s.back().toLatin1() - '0';
}

void ToneSandhi::apply(WordSequence &words) const
{
    std::vector<Place> places;
    for (SegmentedWord &w : words) {
        for (qsizetype i = 0; i < w.chars.size(); ++i)
            places.push_back({&w, i});
    }
    // Left to right matters: in 不一般, 不 is judged while 一 is still yi1 and stays bu4; had 一 turned
    // yi4 first, 不 would become bu2.
    for (size_t p = 0; p < places.size(); ++p) {
        const Place &here = places[p];
        const bool isYi = here.c() == U'一' && here.syllable() == m_yi1;
        const bool isBu = here.c() == U'不' && here.syllable() == m_bu4;
        if ((!isYi && !isBu) || p + 1 == places.size())
            continue;
        const Place &next = places[p + 1];
        const char32_t before = p > 0 ? places[p - 1].c() : 0;
        // A light tone's own tone is that of the character said alone.
        int tone = toneOf(next.syllable());
        if (tone == 5) {
            const char32_t c = next.c();
            const PinyinIndex::Entry alone = m_index.find(QStringView(QString::fromUcs4(&c, 1)));
            // A character unknown alone gives 0, and one that is light even alone stays 5; both
            // leave 一 and 不 unchanged.
            tone = alone.isWord() ? toneOf(m_index.readingOf(alone)[0]) : 0;
        }
        const char32_t twoBefore = p > 1 ? places[p - 2].c() : 0;
        // The form with 了 counts for 一 only, and is tested before the tone rules so that they
        // cannot override it.
        const bool repeated = before != 0
            && (before == next.c() || (isYi && before == U'了' && twoBefore == next.c()));
        if (repeated) {
            // 看一看, 想了一想, 是不是: between the same word twice, light.
            here.syllable() = isYi ? m_yi5 : m_bu5;
            continue;
        }
        if (isBu) {
            if (tone == 4)
                here.syllable() = m_bu2;
            continue;
        }
        // A 一 that is a word by itself does not count as ending one, so it can still change.
        const bool endsWord =
            here.index + 1 == here.word->chars.size() && here.word->chars.size() > 1;
        if (endsWord || before == U'第' || isNumeral(before) || isNumeral(next.c())
            || next.c() == U'月' || next.c() == U'号')
            continue;
        if (tone == 4)
            here.syllable() = m_yi2;
        else if (tone >= 1 && tone <= 3)
            here.syllable() = m_yi4;
    }
}

} // namespace mandarin
