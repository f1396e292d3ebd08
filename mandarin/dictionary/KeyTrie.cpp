/*
 * Stores keys as paths of numbered nodes, with the edges in one hash table and a direct table for
 * the first unit. insert() follows the nodes a key shares with earlier ones and makes the rest;
 * longestAt() walks the same edges along a text and remembers the last node that ended a key.
 * Values must be 0 or more, as -1 marks a node that ends none.
 */
#include "KeyTrie.h"

#include <algorithm>

namespace mandarin {

namespace {

std::size_t slotOf(std::uint64_t key, std::size_t mask)
{
    // The key's low 24 bits are zero, and so are the product's; without the shift, a small mask
    // would send every edge to slot 0.
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

} // namespace

KeyTrie::KeyTrie()
    : m_first(0x10000, -1)
{ }

void KeyTrie::place(std::uint64_t edge)
{
    // The child bits are masked out so that child(), which does not know them yet, starts at the
    // same slot. A zero slot is free, as node + 1 is never 0 in an edge.
    for (std::size_t s = slotOf(edge & ~kChildMask, m_mask);; s = (s + 1) & m_mask) {
        if (m_edges[s] == 0) {
            m_edges[s] = edge;
            return;
        }
    }
}

void KeyTrie::insert(QStringView key, int value)
{
    // A key adds at most one node a unit, so this keeps every node number within the 24 bits of an
    // edge.
    if (key.isEmpty() || m_values.size() + size_t(key.size()) >= kChildMask)
        return;
    int node = m_first[key[0].unicode()];
    if (node < 0) {
        node = int(m_values.size());
        m_values.push_back(-1);
        m_first[key[0].unicode()] = node;
        m_starts.set(key[0].unicode());
    }
    if (key.size() > 1)
        m_pairs.set(pairBit(key[0].unicode(), key[1].unicode()));
    for (qsizetype i = 1; i < key.size(); ++i) {
        const int next = child(node, key[i].unicode());
        if (next >= 0) {
            node = next;
            continue;
        }
        // Growing before the table is over half full keeps free slots, without which a probe might
        // never end. At 64 slots the 33rd edge doubles it to 128, and the old edges are placed
        // anew because their slots depend on the mask.
        if ((m_edgeCount + 1) * 2 > m_edges.size()) {
            std::vector<std::uint64_t> old = std::move(m_edges);
            m_edges.assign(std::max<std::size_t>(64, old.size() * 2), 0);
            m_mask = m_edges.size() - 1;
            for (const std::uint64_t e : old) {
                if (e)
                    place(e);
            }
        }
        const int made = int(m_values.size());
        m_values.push_back(-1);
        place(edgeKey(node, key[i].unicode()) | std::uint64_t(made));
        ++m_edgeCount;
        node = made;
    }
    m_values[size_t(node)] = value;
    m_maxLength = std::max(m_maxLength, key.size());
}

int KeyTrie::child(int node, char16_t unit) const
{
    if (m_edges.empty())
        return -1;
    const std::uint64_t key = edgeKey(node, unit);
    for (std::size_t s = slotOf(key, m_mask);; s = (s + 1) & m_mask) {
        const std::uint64_t e = m_edges[s];
        if ((e & ~kChildMask) == key)
            return int(e & kChildMask);
        if (e == 0)
            return -1;
    }
}

KeyTrie::Hit KeyTrie::longestAt(QStringView text, qsizetype at, qsizetype limit) const
{
    Hit hit;
    limit = std::min(limit, text.size());
    if (at >= limit)
        return hit;
    if (!m_starts.test(text[at].unicode()))
        return hit;
    int node = m_first[text[at].unicode()];
    // Pairs can share a bit, which only costs a vain probe; a clear bit is proof that no longer
    // key starts here.
    if (at + 1 >= limit || !m_pairs.test(pairBit(text[at].unicode(), text[at + 1].unicode()))) {
        if (m_values[size_t(node)] >= 0)
            hit = {m_values[size_t(node)], 1};
        return hit;
    }
    // At each turn the node stands for the units from `at` up to i. With keys "ab" and "abcd" and
    // the text "abce", the hit of length 2 stays when "e" finds no child.
    for (qsizetype i = at + 1; node >= 0; ++i) {
        if (m_values[size_t(node)] >= 0)
            hit = {m_values[size_t(node)], i - at};
        if (i >= limit)
            break;
        node = child(node, text[i].unicode());
    }
    return hit;
}

} // namespace mandarin
