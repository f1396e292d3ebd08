#pragma once

#include <QStringView>

#include <bitset>
#include <cstdint>
#include <vector>

namespace mandarin {

// The plain keys of the listener's dictionary, for finding the longest one that starts at
// each place of a text: one table lookup for the first UTF-16 unit, then one hash probe for
// each unit after it. It is asked at every place of every text read aloud, so each step is
// kept to a probe or two.
class KeyTrie
{
public:
    KeyTrie();

    // Adds `key` with `value`; a key added again takes the later value.
    void insert(QStringView key, int value);

    struct Hit
    {
        int value = -1; // -1: no key starts there
        qsizetype length = 0;
    };
    // The longest key that starts at `at` and ends by `limit`.
    Hit longestAt(QStringView text, qsizetype at, qsizetype limit) const;

    qsizetype maxKeyLength() const { return m_maxLength; }
    bool isEmpty() const { return m_values.empty(); }

private:
    // An edge in 8 bytes, so that the table stays in the processor's caches: the parent
    // node + 1 (24 bits), the unit (16 bits), the child (24 bits). The file's size bounds
    // the nodes far below 2^24.
    static constexpr int kNodeBits = 24;
    static constexpr std::uint64_t kChildMask = (std::uint64_t(1) << kNodeBits) - 1;
    static std::uint64_t edgeKey(int node, char16_t unit)
    {
        return (std::uint64_t(node + 1) << 40) | (std::uint64_t(unit) << kNodeBits);
    }
    int child(int node, char16_t unit) const;
    void place(std::uint64_t edge);
    static std::size_t pairBit(char16_t first, char16_t second)
    {
        return (std::size_t(first) * 40503u ^ second) & ((1u << 18) - 1);
    }

    std::bitset<0x10000> m_starts; // the units some key starts with
    std::vector<std::int32_t> m_first; // for each first unit, its node or -1
    // The first two units of every key, hashed: most places of a text start no key longer
    // than a unit, and this tells them without a probe into the larger table.
    std::bitset<1 << 18> m_pairs;
    std::vector<int> m_values; // for each node, the key's value it ends, or -1
    std::vector<std::uint64_t> m_edges; // open addressing, a power of two, at most half full
    std::size_t m_mask = 0;
    std::size_t m_edgeCount = 0;
    qsizetype m_maxLength = 0;
};

} // namespace mandarin
