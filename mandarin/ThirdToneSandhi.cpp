#include "ThirdToneSandhi.h"

#include "Hanzi.h"

#include <QVarLengthArray>

#include <vector>

namespace mandarin {

// A syllable of a span: where its tone digit is in the span's reading.
struct ThirdToneSandhi::Syllable
{
    QChar *tone = nullptr; // null for a token that is no syllable (a hanzi kept as it is)
    qsizetype from = 0; // UTF-16 offsets of its character in the source text
    qsizetype to = 0;
    bool isThird() const { return tone && *tone == u'3'; }
};

namespace {

// Between two spans of one phrase there is nothing but space.
bool sameClause(QStringView text, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (!text[i].isSpace())
            return false;
    }
    return true;
}

} // namespace

ThirdToneSandhi::ThirdToneSandhi(const PinyinIndex &index)
    : m_index(index)
{ }

// The word's own structure, cyclically: its parts first, then where they meet. A part is a
// word the index knows that leaves one syllable over (展览 + 馆, 小 + 老虎); a word with no
// such part is read in feet of two (岂有 + 此理).
void ThirdToneSandhi::inWord(QStringView word, Syllable *s, qsizetype n) const
{
    if (n < 2)
        return;
    if (n == 2) {
        if (s[0].isThird() && s[1].isThird())
            *s[0].tone = u'2';
        return;
    }
    qsizetype split = 2;
    const bool han = s[0].to > s[0].from && s[n - 1].to > s[n - 1].from;
    if (han) {
        const qsizetype base = s[0].from;
        const QStringView head = word.sliced(0, s[n - 1].from - base);
        const QStringView tail = word.sliced(s[1].from - base);
        if (m_index.find(head).isWord())
            split = n - 1;
        else if (m_index.find(tail).isWord())
            split = 1;
    }
    const qsizetype base = s[0].from;
    inWord(han ? word.sliced(0, s[split - 1].to - base) : word, s, split);
    inWord(han ? word.sliced(s[split].from - base) : word, s + split, n - split);
    if (s[split - 1].isThird() && s[split].isThird())
        *s[split - 1].tone = u'2';
}

void ThirdToneSandhi::apply(QStringView text, ReadingSpans &spans) const
{
    // Nothing to do without two third tones: most text has none in a row.
    thread_local std::vector<Syllable> syllables;
    thread_local std::vector<qsizetype> firsts; // each span's first syllable, and one past the last
    for (qsizetype from = 0; from < spans.size();) {
        // A phrase: spans with only space between them, none of them Latin.
        qsizetype to = from;
        while (to < spans.size() && spans[to].kind != ReadingSpan::Kind::Latin
               && (to == from || sameClause(text, spans[to - 1].end, spans[to].start)))
            ++to;
        if (to == from) {
            ++from;
            continue;
        }
        bool any = false;
        for (qsizetype i = from; i < to && !any; ++i)
            any = spans[i].pinyin.contains(u'3');
        if (!any) {
            from = to;
            continue;
        }
        syllables.clear();
        firsts.clear();
        for (qsizetype i = from; i < to; ++i) {
            ReadingSpan &span = spans[i];
            firsts.push_back(qsizetype(syllables.size()));
            QChar *data = span.pinyin.data(); // detaches once, before any pointer is taken
            const qsizetype size = span.pinyin.size();
            qsizetype at = span.start;
            for (qsizetype k = 0; k < size;) {
                qsizetype end = k;
                while (end < size && data[end] != u' ')
                    ++end;
                Syllable s;
                const QChar last = data[end - 1];
                if (end - k >= 2 && last >= u'1' && last <= u'5' && data[k].isLetter())
                    s.tone = data + end - 1;
                if (span.kind == ReadingSpan::Kind::Han && at < span.end) {
                    int units = 1;
                    codePointAt(text, at, &units);
                    s.from = at;
                    s.to = at + units;
                    at += units;
                }
                syllables.push_back(s);
                k = end + 1;
            }
        }
        firsts.push_back(qsizetype(syllables.size()));
        const qsizetype words = to - from;
        auto count = [&](qsizetype w) {
            return firsts[w + 1] - firsts[w];
        };
        for (qsizetype w = 0; w < words; ++w) {
            const ReadingSpan &span = spans[from + w];
            inWord(QStringView(text).sliced(span.start, span.end - span.start),
                   syllables.data() + firsts[w], count(w));
        }
        // Where two words meet inside a prosodic word, the left one's last tone changes
        // before a third; the meetings are taken in the order the words group.
        auto meet = [&](qsizetype left) {
            Syllable &a = syllables[size_t(firsts[left + 1] - 1)];
            const Syllable &b = syllables[size_t(firsts[left + 1])];
            if (a.isThird() && b.isThird())
                *a.tone = u'2';
        };
        for (qsizetype w = 0; w < words;) {
            if (count(w) != 1) {
                ++w;
                continue;
            }
            if (w + 1 < words && count(w + 1) == 1) {
                // Two single syllables: a foot, and a third single one at the end of the
                // phrase leans on it (我想你 wo2 xiang2 ni3).
                meet(w);
                if (w + 2 == words - 1 && count(w + 2) == 1) {
                    meet(w + 1);
                    w += 3;
                } else {
                    w += 2;
                }
            } else if (w + 1 < words) {
                meet(w); // onto the longer word after it
                ++w;
            } else {
                if (w > 0)
                    meet(w - 1); // the end of the phrase: onto the word before
                ++w;
            }
        }
        from = to;
    }
}

} // namespace mandarin
