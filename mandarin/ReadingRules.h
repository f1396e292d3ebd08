#pragma once

#include "NeighbourRules.h"
#include "PolyphoneRules.h"
#include "WordSequence.h"

namespace mandarin {

// Readings that depend on the words around a word, where one reading a word
// is not enough: surnames after 姓 and in names, 与 and 哩 as closing particles,
// and the polyphones whose reading follows from their neighbours (see
// PolyphoneRules).
class ReadingRules
{
public:
    explicit ReadingRules(const PinyinIndex &index);

    // The characters right before and after the run of hanzi (0 at the
    // start or the end of the text).
    struct Edges
    {
        char32_t before = 0;
        char32_t after = 0;
    };
    void apply(WordSequence &words, Edges edges) const;

private:
    void applySurnames(WordSequence &words) const;
    bool startsName(const WordSequence &words, size_t i) const;
    void applyParticles(WordSequence &words, char32_t after) const;
    void applyContext(WordSequence &words) const;

    const PinyinIndex &m_index;
    PolyphoneRules m_polyphones;
    NeighbourRules m_neighbours;
    // The syllables the rules give, looked up once: the rules only read.
    quint16 m_yu2, m_li5;
};

} // namespace mandarin
