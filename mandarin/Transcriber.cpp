#include "Transcriber.h"

#include "Hanzi.h"
#include "TextRuns.h"
#include "TraditionalConverter.h"

#include <algorithm>

namespace mandarin {

Transcriber::Transcriber(const PinyinIndex &index)
    : m_index(index)
    , m_segmenter(index)
    , m_rules(index)
    , m_sandhi(index)
    , m_thirdTones(index)
    , m_er2(index.syllableId(QLatin1StringView("er2")))
    , m_r5(index.syllableId(QLatin1StringView("r5")))
{ }

ReadingSpans Transcriber::spoken(QStringView text) const
{
    ReadingSpans spans = transcribe(text);
    m_thirdTones.apply(text, spans);
    return spans;
}

ReadingSpans Transcriber::transcribe(QStringView text) const
{
    ReadingSpans out;
    const QList<Run> runs = splitRuns(text);
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const Run &run = runs[r];
        if (run.start < 0 || run.end > text.size() || run.start >= run.end)
            continue;
        switch (run.kind) {
        case RunKind::Han: {
            int units = 1;
            const char32_t after = run.end < text.size() ? codePointAt(text, run.end, &units) : 0;
            // What the rules look at before the run is a digit or a sign: one
            // UTF-16 unit is enough.
            const char32_t before = run.start > 0 ? text[run.start - 1].unicode() : 0;
            transcribeHan(text, run.start, run.end, {before, after}, out);
            break;
        }
        case RunKind::Reading:
            if (!run.reading.isEmpty())
                out.append({run.start, run.end, ReadingSpan::Kind::Reading, run.reading});
            break;
        case RunKind::Latin:
            if (!run.reading.isEmpty())
                out.append({run.start, run.end, ReadingSpan::Kind::Latin, run.reading});
            break;
        case RunKind::Punctuation:
        case RunKind::Space:
            break;
        }
    }
    return out;
}

namespace {

// How far around a traditional character OpenCC is given the run: its
// phrases (乾隆 against 乾燥) are shorter than this, and converting only
// these stretches keeps a simplified text with a rare 於 or 著 as fast as
// one without.
constexpr qsizetype kConversionContext = 8;

// The run in simplified characters, each of its UTF-16 positions mapped to
// the source; false when it has no traditional character at all.
bool simplifiedRun(const PinyinIndex &index, QStringView text, qsizetype start, qsizetype end,
                   QString *simplified, std::vector<qsizetype> *offsets)
{
    thread_local std::vector<qsizetype> starts; // of each code point, relative to the run
    thread_local std::vector<qsizetype> traditional; // indexes into starts
    thread_local std::vector<char32_t> direct; // a code point's simplified form, or 0
    starts.clear();
    traditional.clear();
    direct.clear();
    bool anyDirect = false;
    const QStringView run = text.sliced(start, end - start);
    for (qsizetype i = 0; i < run.size();) {
        int units = 1;
        const char32_t c = codePointAt(run, i, &units);
        char32_t simple = 0;
        // Most traditional characters simplify the same way in every word: only the others
        // need OpenCC and the words around them.
        if (index.isTraditional(c)) {
            simple = index.simplifiedOf(c);
            if (!simple)
                traditional.push_back(qsizetype(starts.size()));
            anyDirect = anyDirect || simple;
        }
        direct.push_back(simple);
        starts.push_back(i);
        i += units;
    }
    if (traditional.empty() && !anyDirect)
        return false;
    const qsizetype count = qsizetype(starts.size());
    starts.push_back(run.size());
    simplified->reserve(run.size());
    offsets->reserve(size_t(run.size()) + 1);
    auto copy = [&](qsizetype from, qsizetype to) { // code points, simplified where they can be
        for (qsizetype k = from; k < to; ++k) {
            if (const char32_t c = direct[size_t(k)]) {
                const QString s = QString::fromUcs4(&c, 1);
                for (const QChar unit : s) {
                    simplified->append(unit);
                    offsets->push_back(start + starts[size_t(k)]);
                }
                continue;
            }
            for (qsizetype u = starts[size_t(k)]; u < starts[size_t(k + 1)]; ++u) {
                simplified->append(run[u]);
                offsets->push_back(start + starts[size_t(k)]);
            }
        }
    };
    qsizetype cursor = 0;
    for (size_t t = 0; t < traditional.size();) {
        const qsizetype from = std::max(cursor, traditional[t] - kConversionContext);
        qsizetype to = std::min(count, traditional[t] + kConversionContext + 1);
        while (++t < traditional.size() && traditional[t] - kConversionContext <= to)
            to = std::min(count, traditional[t] + kConversionContext + 1);
        copy(cursor, from);
        const QStringView stretch =
            run.sliced(starts[size_t(from)], starts[size_t(to)] - starts[size_t(from)]);
        const std::optional<QString> converted =
            TraditionalConverter::shared().toSimplified(stretch);
        if (!converted) {
            copy(from, to);
        } else {
            // Same number of code points: the k-th comes from the k-th.
            qsizetype k = from;
            for (qsizetype i = 0; i < converted->size(); ++k) {
                int units = 1;
                codePointAt(*converted, i, &units);
                for (int u = 0; u < units; ++u) {
                    simplified->append((*converted)[i + u]);
                    offsets->push_back(start + starts[size_t(k)]);
                }
                i += units;
            }
        }
        cursor = to;
    }
    copy(cursor, count);
    offsets->push_back(end);
    return true;
}

} // namespace

// A line of the classics keeps its own readings but is said, and highlighted, word by word:
// the longest words the index knows inside it, else a character at a time (学而 时习 之).
template<typename Add>
void Transcriber::addClassicalWords(QStringView text, const SegmentedWord &w, Add add) const
{
    const qsizetype n = w.chars.size();
    thread_local std::vector<qsizetype> starts; // each character's offset in the source
    starts.clear();
    for (qsizetype i = w.start; i < w.end && qsizetype(starts.size()) < n;) {
        int units = 1;
        codePointAt(text, i, &units);
        starts.push_back(i);
        i += units;
    }
    if (qsizetype(starts.size()) != n) {
        add(0, n, w.start, w.end);
        return;
    }
    starts.push_back(w.end);
    for (qsizetype k = 0; k < n;) {
        qsizetype taken = 1;
        for (qsizetype len = std::min<qsizetype>(n - k, 4); len >= 2; --len) {
            if (len == n)
                continue;
            const PinyinIndex::Entry e =
                m_index.find(QStringView(QString::fromUcs4(w.chars.data() + k, len)));
            if (e.isWord() && !(e.flags() & index::IsClassical)) {
                taken = len;
                break;
            }
        }
        add(k, k + taken, starts[size_t(k)], starts[size_t(k + taken)]);
        k += taken;
    }
}

// A word the segmenter joined onto an erhua word (去哪儿, 在这儿) keeps the r of that word:
// the longer word of the dictionary reads its 儿 as a syllable of its own.
void Transcriber::keepErhua(WordSequence &words) const
{
    for (SegmentedWord &w : words) {
        const qsizetype n = w.chars.size();
        if (n < 3 || w.chars[n - 1] != U'儿' || w.syllables[n - 1] != m_er2)
            continue;
        const char32_t tail[] = {w.chars[n - 2], w.chars[n - 1]};
        const PinyinIndex::Entry e = m_index.find(QStringView(QString::fromUcs4(tail, 2)));
        if (e.isWord() && m_index.readingOf(e)[1] == m_r5)
            w.syllables[n - 1] = m_r5;
    }
}

void Transcriber::transcribeHan(QStringView text, qsizetype start, qsizetype end,
                                ReadingRules::Edges edges, ReadingSpans &out) const
{
    const QStringView run = text.sliced(start, end - start);
    // A run with traditional characters is looked up in its simplified form;
    // each of its positions maps back to the character it came from.
    QString simplified;
    std::vector<qsizetype> offsets;
    const bool converted = simplifiedRun(m_index, text, start, end, &simplified, &offsets);

    thread_local WordSequence words;
    words.clear();
    m_segmenter.segment(converted ? QStringView(simplified) : run, start, offsets, words);
    m_rules.apply(words, edges);
    m_sandhi.apply(words);
    keepErhua(words);

    // The iteration mark 々 says the character before it again (渐々, 人々).
    quint16 previous = 0;
    for (SegmentedWord &w : words) {
        for (qsizetype k = 0; k < w.chars.size(); ++k) {
            if (w.chars[k] == U'々' && w.syllables[k] == 0)
                w.syllables[k] = previous;
            previous = w.syllables[k];
        }
    }
    for (const SegmentedWord &w : words) {
        // The syllables [from, to) of the word, as the span [first, last) of the source.
        auto add = [&](qsizetype from, qsizetype to, qsizetype first, qsizetype last) {
            QString pinyin;
            pinyin.reserve((to - from) * 6);
            for (qsizetype k = from; k < to; ++k) {
                if (k > from)
                    pinyin += u' ';
                const QLatin1StringView s = m_index.syllable(w.syllables[k]);
                if (s.isEmpty())
                    pinyin += QString::fromUcs4(&w.chars[k], 1);
                else
                    pinyin += s;
            }
            out.append({first, last, ReadingSpan::Kind::Han, pinyin});
        };
        if (w.chars.size() > 2 && (w.entry.flags() & index::IsClassical)) {
            addClassicalWords(text, w, add);
            continue;
        }
        add(0, w.chars.size(), w.start, w.end);
    }
}

} // namespace mandarin
