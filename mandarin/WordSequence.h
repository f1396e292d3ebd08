#pragma once

#include "PinyinIndex.h"

#include <QVarLengthArray>

#include <vector>

namespace mandarin {

// A word of a run of hanzi while its reading is being settled.
struct SegmentedWord
{
    qsizetype start = 0; // UTF-16 offsets into the source text
    qsizetype end = 0;
    PinyinIndex::Entry entry; // empty for a character the index does not know
    QVarLengthArray<char32_t, 4> chars; // simplified, one per code point
    QVarLengthArray<quint16, 4> syllables; // one per char; 0 where none is known
};

using WordSequence = std::vector<SegmentedWord>;

} // namespace mandarin
