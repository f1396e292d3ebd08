#pragma once

#include <QStringView>

#include <cstdint>
#include <vector>

namespace mandarin {

// The plain keys of the listener's dictionary, for finding the longest one that starts at
// each place of a text: one table lookup for the first UTF-16 unit, then a search among the
// few units that follow it in some key.
class KeyTrie
{
public:
    KeyTrie();

    // Adds `key` with `value`; a key added again takes the later value.
    void insert(QStringView key, int value);
    // Sorts what was inserted for lookups; insert() must not follow.
    void finish();

    struct Hit
    {
        int value = -1; // -1: no key starts there
        qsizetype length = 0;
    };
    // The longest key that starts at `at` and ends by `limit`.
    Hit longestAt(QStringView text, qsizetype at, qsizetype limit) const;

    qsizetype maxKeyLength() const { return m_maxLength; }
    bool isEmpty() const { return m_nodes.size() <= 1; }

private:
    struct Node
    {
        int value = -1;
        std::uint32_t firstEdge = 0;
        std::uint32_t edgeCount = 0;
    };
    struct Edge
    {
        char16_t unit;
        int node;
    };
    int child(int node, char16_t unit) const;

    std::vector<std::int32_t> m_first; // for each first unit, its node or -1
    std::vector<Node> m_nodes; // [0] is the root, never a key's end
    std::vector<Edge> m_edges; // each node's below its first unit, sorted by unit
    std::vector<std::vector<Edge>> m_building; // children while inserting
    qsizetype m_maxLength = 0;
};

} // namespace mandarin
