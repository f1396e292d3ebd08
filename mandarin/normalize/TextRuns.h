#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace mandarin {

enum class RunKind { Han, Reading, Latin, Punctuation, Space };

// One stretch of the text and how it is to be said.
struct Run
{
    qsizetype start = 0; // UTF-16 offsets into the text given, [start, end)
    qsizetype end = 0;
    RunKind kind = RunKind::Han;
    // Reading: tone-numbered pinyin syllables, one space between ("er4 ling2 er4 si4"), with the
    // tone changes of 一 inside numbers already applied, so the caller must not apply them again.
    // Latin: the text to hand espeak-ng for it (English words as they are, abbreviations and
    // URLs in a form espeak reads well); empty for the other kinds.
    QString reading;

    friend bool operator==(const Run &, const Run &) = default;
};

// Cuts the text into runs that cover it whole, in order, without gaps or overlaps.
//
// Han runs are maximal runs of CJK ideographs (BMP and beyond, including extension planes,
// the ideographic iteration mark 々 and 〇) left for the dictionary; a number's neighbouring
// hanzi (年, 个, 第, 章 ...) stay in the Han runs: only the digits and symbols become a Reading
// run. Numbers written in hanzi stay Han. Latin words, abbreviations, URLs and e-mail
// addresses become Latin runs; pinyin the user wrote with tone numbers (yin2hang2) becomes a
// Reading run. Consecutive punctuation, symbols, control characters and lone surrogates form
// Punctuation runs; consecutive white space forms Space runs.
//
// Linear in the length of the text; never fails.
QList<Run> splitRuns(QStringView text);

} // namespace mandarin
