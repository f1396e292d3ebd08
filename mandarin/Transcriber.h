#pragma once

#include "PinyinIndex.h"
#include "ReadingRules.h"
#include "ReadingSpan.h"
#include "ToneSandhi.h"
#include "WordSegmenter.h"

#include <QStringView>

namespace mandarin {

// The Mandarin front end: turns a text into its words, each with the UTF-16
// span it covers and what is to be said for it (tone-numbered pinyin for
// hanzi and numbers, the text itself for Latin words). Punctuation and
// spaces get no span. Safe to use from several threads at once.
class Transcriber
{
public:
    explicit Transcriber(const PinyinIndex &index = PinyinIndex::shared());

    ReadingSpans transcribe(QStringView text) const;

    const PinyinIndex &index() const { return m_index; }

private:
    void transcribeHan(QStringView text, qsizetype start, qsizetype end, ReadingRules::Edges edges,
                       ReadingSpans &out) const;

    const PinyinIndex &m_index;
    WordSegmenter m_segmenter;
    ReadingRules m_rules;
    ToneSandhi m_sandhi;
};

} // namespace mandarin
