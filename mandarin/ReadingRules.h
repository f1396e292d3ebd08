#pragma once

#include "PolyphoneRules.h"
#include "WordSequence.h"

namespace mandarin {

// Readings that depend on the words around a word, where one reading a word
// is not enough: surnames after 姓 and in names, 与 as a closing particle,
// and the polyphones whose reading follows from their neighbours (see
// PolyphoneRules).
class ReadingRules
{
public:
    explicit ReadingRules(const PinyinIndex &index);

    // `after` is the character right after the run of hanzi (0 at the end
    // of the text).
    void apply(WordSequence &words, char32_t after) const;

private:
    void applySurnames(WordSequence &words) const;
    void applyParticles(WordSequence &words, char32_t after) const;
    void applyContext(WordSequence &words) const;

    const PinyinIndex &m_index;
    PolyphoneRules m_polyphones;
    // The syllable the rules give, looked up once: the rules only read.
    quint16 m_yu2;
};

} // namespace mandarin
