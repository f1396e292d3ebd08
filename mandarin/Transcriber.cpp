#include "Transcriber.h"

#include "Hanzi.h"
#include "TextRuns.h"
#include "TraditionalConverter.h"

namespace mandarin {

Transcriber::Transcriber(const PinyinIndex &index)
    : m_index(index)
    , m_segmenter(index)
    , m_rules(index)
    , m_sandhi(index)
{ }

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
            transcribeHan(text, run.start, run.end, after, out);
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

void Transcriber::transcribeHan(QStringView text, qsizetype start, qsizetype end, char32_t after,
                                ReadingSpans &out) const
{
    const QStringView run = text.sliced(start, end - start);
    bool traditional = false;
    for (qsizetype i = 0; i < run.size() && !traditional;) {
        int units = 1;
        traditional = m_index.isTraditional(codePointAt(run, i, &units));
        i += units;
    }
    // A run with traditional characters is looked up in its simplified form;
    // each of its positions maps back to the character it came from.
    std::vector<qsizetype> offsets;
    std::optional<QString> simplified;
    if (traditional)
        simplified = TraditionalConverter::shared().toSimplified(run);
    if (simplified) {
        offsets.reserve(size_t(simplified->size()) + 1);
        qsizetype source = start;
        for (qsizetype i = 0; i < simplified->size();) {
            int units = 1, sourceUnits = 1;
            codePointAt(*simplified, i, &units);
            codePointAt(text, source, &sourceUnits);
            for (int k = 0; k < units; ++k)
                offsets.push_back(source);
            source += sourceUnits;
            i += units;
        }
        offsets.push_back(end);
    }

    thread_local WordSequence words;
    words.clear();
    m_segmenter.segment(simplified ? QStringView(*simplified) : run, start, offsets, words);
    m_rules.apply(words, after);
    m_sandhi.apply(words);

    for (const SegmentedWord &w : words) {
        QString pinyin;
        pinyin.reserve(w.chars.size() * 6);
        for (qsizetype k = 0; k < w.chars.size(); ++k) {
            if (k)
                pinyin += u' ';
            const QLatin1StringView s = m_index.syllable(w.syllables[k]);
            if (s.isEmpty())
                pinyin += QString::fromUcs4(&w.chars[k], 1);
            else
                pinyin += s;
        }
        out.append({w.start, w.end, ReadingSpan::Kind::Han, pinyin});
    }
}

} // namespace mandarin
