#include "SpokenTextAnchor.h"

#include <algorithm>

namespace ui {

void SpokenTextAnchor::anchor(QList<int> blockStarts, int length)
{
    Q_ASSERT(!blockStarts.isEmpty() && blockStarts.first() == 0);
    m_blockStarts = std::move(blockStarts);
    m_length = length;
    m_edits.clear();
}

void SpokenTextAnchor::edited(int position, int removed, int added)
{
    if (isAnchored() && (removed > 0 || added > 0))
        m_edits.append({position, removed, added});
}

// The document position the offset had when anchored. Block i starts at
// offset blockStart + i in the text, each earlier line break adding its LF.
// An offset on the LF of a CR LF goes before the line break as a start and
// after it as an end.
int SpokenTextAnchor::anchoredPosition(int textOffset, bool end) const
{
    const int blocks = int(m_blockStarts.size());
    textOffset = qBound(0, textOffset, m_length + blocks - 1);
    int index = 0;
    for (int low = 0, high = blocks - 1; low <= high;) {
        const int mid = low + (high - low) / 2;
        if (m_blockStarts.at(mid) + mid <= textOffset) {
            index = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    const int start = m_blockStarts.at(index);
    const int contentLength =
        (index + 1 < blocks ? m_blockStarts.at(index + 1) - 1 : m_length) - start;
    const int inBlock = textOffset - index - start;
    if (inBlock > contentLength)
        return start + contentLength + (end ? 1 : 0);
    return start + inBlock;
}

std::optional<SpokenTextAnchor::Range> SpokenTextAnchor::find(int offset, int length) const
{
    if (!isAnchored())
        return std::nullopt;
    Range range {anchoredPosition(offset, false), anchoredPosition(offset + qMax(0, length), true)};
    for (const Edit &edit : m_edits) {
        const int editEnd = edit.position + edit.removed;
        const int shift = edit.added - edit.removed;
        // A start inside the removed part moves after what replaced it, an
        // end there before it: what is left of the word is what was kept.
        if (range.start >= editEnd)
            range.start += shift;
        else if (range.start >= edit.position)
            range.start = edit.position + edit.added;
        if (range.end > editEnd)
            range.end += shift;
        else if (range.end > edit.position)
            range.end = edit.position;
    }
    if (range.end <= range.start)
        return std::nullopt;
    return range;
}

} // namespace ui
