#pragma once

#include "WordSequence.h"

namespace mandarin {

// The polyphones whose reading follows from the words beside them, where
// the dictionary gives one reading a word: 为 wéi/wèi, 藏 cáng/zàng,
// 得 de/dé/děi, 地 de/dì, 薄 báo/bó, 中 zhòng, 倒 dào, 种 zhòng, 教 jiāo.
// Each rule looks at the word and its neighbours only.
class PolyphoneRules
{
public:
    explicit PolyphoneRules(const PinyinIndex &index);
    void apply(WordSequence &words) const;

private:
    struct Context
    {
        SegmentedWord &word;
        const SegmentedWord *prev;
        const SegmentedWord *next;
        bool afterMaking; // 以 or 改, 降, 封... stood alone earlier: 以 X 为 Y
    };
    void wei(Context &c) const;
    void zang(Context &c) const;
    void dei(Context &c) const;
    void de(Context &c) const;
    void bao(Context &c) const;
    void verbs(Context &c) const;

    quint16 m_wei2, m_cang2, m_zang4, m_dei3, m_de5, m_bao2, m_zhong4, m_dao4, m_jiao1;
};

} // namespace mandarin
