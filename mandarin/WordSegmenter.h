#pragma once

#include "WordSequence.h"

#include <QStringView>

namespace mandarin {

// Splits a run of hanzi into words by maximum probability: the path through
// every dictionary word starting at each character whose summed cost (the
// words' -log probabilities) is least. A character no word covers stands
// alone at the cost of an unknown one.
class WordSegmenter
{
public:
    explicit WordSegmenter(const PinyinIndex &index)
        : m_index(index)
    { }

    // `simplified` is the run as looked up; `sourceOffsets` maps each of its
    // UTF-16 positions (and its end) to the source, or is empty when the
    // run is the source itself starting at `sourceStart`.
    void segment(QStringView simplified, qsizetype sourceStart,
                 const std::vector<qsizetype> &sourceOffsets, WordSequence &out) const;

private:
    const PinyinIndex &m_index;
};

} // namespace mandarin
