#pragma once

#include "ReadingSpan.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace mandarin {

// The string the voice is given for a text: each span's reading in place of
// its words, the punctuation and spaces between them as they are (so that
// pauses stay), and a map from a position in that string back to the span
// it was made from. Positions are what espeak-ng reports for a word: 1-based
// and counted in code points of the string it was given.
class SpeakableText
{
public:
    SpeakableText() = default;
    SpeakableText(QStringView source, const ReadingSpans &spans);

    const QString &text() const { return m_text; }
    const ReadingSpans &spans() const { return m_spans; }

    // The index into spans() of the span being said at `position`, or -1
    // for a position in the punctuation between spans or outside the text.
    qsizetype spanAt(qsizetype position) const;

    // Where in the string the span at `index` starts and ends, in the same
    // 1-based code points, [first, last).
    qsizetype positionOf(qsizetype index) const;
    qsizetype endPositionOf(qsizetype index) const;

    // What each code point of text() stands for in the source, in order:
    // a reading's code points its whole word, punctuation and spaces
    // themselves, and a space put between two words nothing (an empty range
    // where the next word starts).
    struct SourceRange
    {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    const std::vector<SourceRange> &sourceRanges() const { return m_sources; }

private:
    struct Piece
    {
        qsizetype first; // 1-based code point of the span's first character
        qsizetype last; // one past its last
    };

    QString m_text;
    ReadingSpans m_spans;
    std::vector<Piece> m_pieces; // one per span, in order
    std::vector<SourceRange> m_sources; // one per code point of m_text
};

} // namespace mandarin
