/*
 * Finds the cheapest split of a run from its end backwards, then walks it forwards to build the
 * words. The backward pass fills arrays indexed by UTF-16 position: the least cost from there to
 * the end, where the next word starts, and the slot of the word chosen. The forward pass follows
 * those links from 0 and appends to `out`.
 */
#include "WordSegmenter.h"

#include "Hanzi.h"

namespace mandarin {

void WordSegmenter::segment(QStringView s, qsizetype sourceStart,
                            const std::vector<qsizetype> &sourceOffsets, WordSequence &out) const
{
    const qsizetype n = s.size();
    // Reused from call to call: a text is segmented run by run.
    thread_local std::vector<float> best;
    thread_local std::vector<qsizetype> next;
    thread_local std::vector<const index::Slot *> via;
    best.assign(size_t(n) + 1, 0.0f);
    next.assign(size_t(n) + 1, n);
    via.assign(size_t(n) + 1, nullptr);
    const float unknown = m_index.unknownCost();

    // Right to left, since the cost at i adds the finished cost at the word's end. If AB costs 5,
    // A and B 4 each and an unknown character 10, best[1] is 4; A then B would make 8, so best[0]
    // is 5 and next[0] is 2.
    for (qsizetype i = n; i-- > 0;) {
        // The second half of a surrogate pair is no place to start a word.
        if (s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate())
            continue;
        int units = 1;
        codePointAt(s, i, &units);
        float bestCost = unknown + best[size_t(i + units)];
        qsizetype bestNext = i + units;
        const index::Slot *bestSlot = nullptr;
        std::uint32_t hash = index::kHashSeed;
        int length = 0;
        for (qsizetype j = i; j < n && length < index::kMaxWordLength;) {
            int u = 1;
            codePointAt(s, j, &u);
            for (int k = 0; k < u; ++k)
                hash = index::hashStep(hash, s[j + k].unicode());
            j += u;
            ++length;
            const PinyinIndex::Entry e = m_index.find(s.sliced(i, j - i), hash);
            if (!e.slot)
                break;
            if (e.isWord()) {
                const float cost = e.cost() + best[size_t(j)];
                // Strictly less: at equal cost the shorter candidate, tried first, stays.
                if (cost < bestCost) {
                    bestCost = cost;
                    bestNext = j;
                    bestSlot = e.slot;
                }
            }
            if (!e.isPrefix())
                break;
        }
        best[size_t(i)] = bestCost;
        next[size_t(i)] = bestNext;
        via[size_t(i)] = bestSlot;
    }

    auto source = [&](qsizetype at) {
        return sourceOffsets.empty() ? sourceStart + at : sourceOffsets[size_t(at)];
    };
    for (qsizetype i = 0; i < n;) {
        const qsizetype j = next[size_t(i)];
        SegmentedWord word;
        word.start = source(i);
        word.end = source(j);
        word.entry.slot = via[size_t(i)];
        const quint16 *reading = word.entry.slot ? m_index.readingOf(word.entry) : nullptr;
        for (qsizetype k = i; k < j;) {
            int units = 1;
            word.chars.append(codePointAt(s, k, &units));
            // The number of syllables so far is this character's place in the reading, which
            // counts code points, not UTF-16 units.
            word.syllables.append(reading ? reading[word.syllables.size()] : quint16(0));
            k += units;
        }
        out.push_back(std::move(word));
        i = j;
    }
}

} // namespace mandarin
