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

    // The stretches of text() that are English words, in the same 1-based code points,
    // [first, last), in order: the Latin words of the source as they are said, with the spaces
    // and ASCII punctuation between neighbouring ones, so that "Hello, world" stays one
    // phrase. Digits inside a Latin word are said as Mandarin syllables (win shi2) and are
    // not part of it; nor are abbreviations said letter by letter (C P U), a letter standing
    // alone (A股), or addresses (www.baidu.com): their letters and names keep the reading a
    // Chinese reader gives them, and "A" among them is no article.
    struct Passage
    {
        qsizetype first = 0;
        qsizetype last = 0;
        friend bool operator==(const Passage &, const Passage &) = default;
    };
    const std::vector<Passage> &englishPassages() const { return m_english; }

private:
    struct Piece
    {
        qsizetype first; // 1-based code point of the span's first character
        qsizetype last; // one past its last
    };

    void mergeEnglishPhrases();

    QString m_text;
    ReadingSpans m_spans;
    std::vector<Piece> m_pieces; // one per span, in order
    std::vector<SourceRange> m_sources; // one per code point of m_text
    std::vector<Passage> m_english;
};

} // namespace mandarin
