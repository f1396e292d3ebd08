#include "SpeakableText.h"

#include <algorithm>

namespace mandarin {

namespace {

qsizetype codePointCount(QStringView s)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!(s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate()))
            ++n;
    }
    return n;
}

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
    qsizetype cursor = 0; // in the source
    qsizetype position = 1; // the next code point of m_text, 1-based
    auto append = [&](QStringView s) {
        m_text += s;
        position += codePointCount(s);
    };
    for (const ReadingSpan &span : spans) {
        const qsizetype start = std::clamp(span.start, cursor, source.size());
        append(source.sliced(cursor, start - cursor));
        // Words are kept apart by a space, or the voice would run them
        // together; after punctuation none is needed.
        if (endsInLetterOrNumber(m_text))
            append(u" ");
        const qsizetype first = position;
        append(span.pinyin);
        m_pieces.push_back({first, position});
        cursor = std::clamp(span.end, start, source.size());
    }
    append(source.sliced(cursor));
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
