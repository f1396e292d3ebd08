#pragma once

#include "PinyinIndex.h"
#include "ReadingRules.h"
#include "ReadingSpan.h"
#include "ThirdToneSandhi.h"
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

    // Each word's reading as a dictionary gives it, with the tone changes of 一 and 不.
    ReadingSpans transcribe(QStringView text) const;
    // What the voice is to say: the readings with the third tones changed as they are
    // said in a row. The tones are final: the voice is to say them as they stand.
    ReadingSpans spoken(QStringView text) const;

    const PinyinIndex &index() const { return m_index; }

private:
    void transcribeHan(QStringView text, qsizetype start, qsizetype end, ReadingRules::Edges edges,
                       ReadingSpans &out) const;
    void keepErhua(WordSequence &words) const;
    template<typename Add>
    void addClassicalWords(QStringView text, const SegmentedWord &w, Add add) const;

    const PinyinIndex &m_index;
    WordSegmenter m_segmenter;
    ReadingRules m_rules;
    ToneSandhi m_sandhi;
    ThirdToneSandhi m_thirdTones;
    quint16 m_er2 = 0, m_r5 = 0;
};

} // namespace mandarin
