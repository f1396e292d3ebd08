#include "KeyTrie.h"

#include <algorithm>

namespace mandarin {

KeyTrie::KeyTrie()
    : m_first(0x10000, -1)
    , m_nodes(1)
    , m_building(1)
{ }

void KeyTrie::insert(QStringView key, int value)
{
    if (key.isEmpty())
        return;
    int node = m_first[key[0].unicode()];
    if (node < 0) {
        node = int(m_nodes.size());
        m_nodes.emplace_back();
        m_building.emplace_back();
        m_first[key[0].unicode()] = node;
    }
    for (qsizetype i = 1; i < key.size(); ++i) {
        const char16_t unit = key[i].unicode();
        auto &children = m_building[size_t(node)];
        const auto it = std::find_if(children.begin(), children.end(),
                                     [unit](const Edge &e) { return e.unit == unit; });
        if (it != children.end()) {
            node = it->node;
            continue;
        }
        const int next = int(m_nodes.size());
        children.push_back({unit, next});
        m_nodes.emplace_back();
        m_building.emplace_back();
        node = next;
    }
    m_nodes[size_t(node)].value = value;
    m_maxLength = std::max(m_maxLength, key.size());
}

void KeyTrie::finish()
{
    m_edges.clear();
    for (size_t n = 0; n < m_building.size(); ++n) {
        auto &children = m_building[n];
        std::sort(children.begin(), children.end(),
                  [](const Edge &a, const Edge &b) { return a.unit < b.unit; });
        m_nodes[n].firstEdge = std::uint32_t(m_edges.size());
        m_nodes[n].edgeCount = std::uint32_t(children.size());
        m_edges.insert(m_edges.end(), children.begin(), children.end());
    }
    m_building.clear();
    m_building.shrink_to_fit();
}

int KeyTrie::child(int node, char16_t unit) const
{
    const Node &n = m_nodes[size_t(node)];
    const auto first = m_edges.begin() + n.firstEdge;
    const auto last = first + n.edgeCount;
    const auto it = std::lower_bound(first, last, unit,
                                     [](const Edge &e, char16_t u) { return e.unit < u; });
    return it != last && it->unit == unit ? it->node : -1;
}

KeyTrie::Hit KeyTrie::longestAt(QStringView text, qsizetype at, qsizetype limit) const
{
    Hit hit;
    limit = std::min(limit, text.size());
    if (at >= limit)
        return hit;
    int node = m_first[text[at].unicode()];
    for (qsizetype i = at + 1; node >= 0; ++i) {
        if (m_nodes[size_t(node)].value >= 0)
            hit = {m_nodes[size_t(node)].value, i - at};
        if (i >= limit)
            break;
        node = child(node, text[i].unicode());
    }
    return hit;
}

} // namespace mandarin
