#include "SpeakableText.h"

#include <algorithm>

namespace mandarin {

namespace {

bool endsInLetterOrNumber(const QString &s)
{
    if (s.isEmpty())
        return false;
    const qsizetype n = s.size();
    if (n >= 2 && s[n - 1].isLowSurrogate() && s[n - 2].isHighSurrogate())
        return QChar::isLetterOrNumber(QChar::surrogateToUcs4(s[n - 2], s[n - 1]));
    return s.back().isLetterOrNumber();
}

} // namespace

SpeakableText::SpeakableText(QStringView source, const ReadingSpans &spans)
    : m_spans(spans)
{
    m_text.reserve(source.size() * 4);
    m_pieces.reserve(size_t(spans.size()));
    m_sources.reserve(size_t(source.size()) * 4);
    qsizetype cursor = 0; // in the source
    // Appends `s`, each of its code points standing for `range`, or, when
    // `range` is null, for itself at `from` in the source.
    auto append = [&](QStringView s, const SourceRange *range, qsizetype from) {
        m_text += s;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const bool pairEnd = s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate();
            if (pairEnd) {
                if (!range)
                    m_sources.back().end = from + i + 1;
                continue;
            }
            m_sources.push_back(range ? *range : SourceRange {from + i, from + i + 1});
        }
    };
    for (const ReadingSpan &span : spans) {
        const qsizetype start = std::clamp(span.start, cursor, source.size());
        const qsizetype end = std::clamp(span.end, start, source.size());
        append(source.sliced(cursor, start - cursor), nullptr, cursor);
        // Words are kept apart by a space, or the voice would run them
        // together; after punctuation none is needed.
        if (endsInLetterOrNumber(m_text)) {
            const SourceRange between {start, start};
            append(u" ", &between, start);
        }
        const qsizetype first = qsizetype(m_sources.size()) + 1;
        const SourceRange word {start, end};
        append(span.pinyin, &word, start);
        m_pieces.push_back({first, qsizetype(m_sources.size()) + 1});
        cursor = end;
    }
    append(source.sliced(cursor), nullptr, cursor);
}

qsizetype SpeakableText::spanAt(qsizetype position) const
{
    const auto it =
        std::upper_bound(m_pieces.begin(), m_pieces.end(), position,
                         [](qsizetype p, const Piece &piece) { return p < piece.first; });
    if (it == m_pieces.begin())
        return -1;
    const auto &piece = *(it - 1);
    return position < piece.last ? qsizetype(it - 1 - m_pieces.begin()) : -1;
}

qsizetype SpeakableText::positionOf(qsizetype index) const
{
    return index >= 0 && index < qsizetype(m_pieces.size()) ? m_pieces[size_t(index)].first : -1;
}

qsizetype SpeakableText::endPositionOf(qsizetype index) const
{
    return index >= 0 && index < qsizetype(m_pieces.size()) ? m_pieces[size_t(index)].last : -1;
}

} // namespace mandarin
