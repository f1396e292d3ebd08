#pragma once

#include <QList>
#include <QString>

namespace mandarin {

// One word of the source text and what is to be said for it.
struct ReadingSpan
{
    enum class Kind {
        Han, // hanzi: one tone-numbered syllable a character, space-separated
        Reading, // digits, symbols or pinyin the user wrote: tone-numbered syllables
        Latin, // Latin text: what the voice is to read for it, as English
    };
    qsizetype start = 0; // UTF-16 offsets into the source, [start, end)
    qsizetype end = 0;
    Kind kind = Kind::Han;
    // For Han, a character no dictionary reads keeps its own place in the
    // list as the character itself, so that the voice still says something.
    QString pinyin;

    friend bool operator==(const ReadingSpan &, const ReadingSpan &) = default;
};

using ReadingSpans = QList<ReadingSpan>;

} // namespace mandarin
