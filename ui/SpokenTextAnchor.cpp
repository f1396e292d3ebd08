#include "SpokenTextAnchor.h"

#include <algorithm>

namespace ui {

void SpokenTextAnchor::anchor(QList<int> blockStarts, int length, QList<int> textStarts)
{
    restart();
    anchorPart(0, 0, std::move(blockStarts), length, std::move(textStarts));
}

void SpokenTextAnchor::restart()
{
    m_parts.clear();
    m_edits.clear();
}

void SpokenTextAnchor::anchorPart(int textOffset, int position, QList<int> blockStarts, int length,
                                  QList<int> textStarts)
{
    Q_ASSERT(!blockStarts.isEmpty() && blockStarts.first() == 0);
    Q_ASSERT(textStarts.isEmpty() || textStarts.size() == blockStarts.size());
    Q_ASSERT(m_parts.isEmpty() || m_parts.last().textOffset <= textOffset);
    m_parts.append({textOffset, position, std::move(blockStarts), length, m_edits.size(),
                    std::move(textStarts)});
}

void SpokenTextAnchor::edited(int position, int removed, int added)
{
    if (isAnchored() && (removed > 0 || added > 0))
        m_edits.append({position, removed, added});
}

const SpokenTextAnchor::Part &SpokenTextAnchor::partAt(int textOffset, bool end) const
{
    const auto after = std::upper_bound(
        m_parts.begin() + 1, m_parts.end(), textOffset, [end](int offset, const Part &part) {
            return end ? offset <= part.textOffset : offset < part.textOffset;
        });
    return *(after - 1);
}

// Block i of a part starts at offset blockStart + i into it, each earlier line
// break adding its LF (or where textStarts says, when some break is none).
// An offset on the LF of a CR LF goes before the line break as a start and
// after it as an end.
int SpokenTextAnchor::anchoredPosition(const Part &part, int textOffset, bool end) const
{
    const QList<int> &starts = part.blockStarts;
    const int blocks = int(starts.size());
    const int textLength = part.textStart(blocks - 1) + part.length - starts.last();
    textOffset = qBound(0, textOffset - part.textOffset, textLength);
    int index = 0;
    for (int low = 0, high = blocks - 1; low <= high;) {
        const int mid = low + (high - low) / 2;
        if (part.textStart(mid) <= textOffset) {
            index = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    const int start = starts.at(index);
    const int contentLength = (index + 1 < blocks ? starts.at(index + 1) - 1 : part.length) - start;
    const int inBlock = textOffset - part.textStart(index);
    if (inBlock > contentLength)
        return part.position + start + contentLength + (end ? 1 : 0);
    return part.position + start + inBlock;
}

// A start inside a removed part moves after what replaced it, an end there
// before it: what is left of the word is what was kept.
int SpokenTextAnchor::positionNow(const Part &part, int anchored, bool end) const
{
    int at = anchored;
    for (qsizetype i = part.firstEdit; i < m_edits.size(); ++i) {
        const Edit &edit = m_edits.at(i);
        const int editEnd = edit.position + edit.removed;
        const int shift = edit.added - edit.removed;
        if (!end) {
            if (at >= editEnd)
                at += shift;
            else if (at >= edit.position)
                at = edit.position + edit.added;
        } else if (at > editEnd) {
            at += shift;
        } else if (at > edit.position) {
            at = edit.position;
        }
    }
    return at;
}

std::optional<SpokenTextAnchor::Range> SpokenTextAnchor::find(int offset, int length) const
{
    if (!isAnchored())
        return std::nullopt;
    const int endOffset = offset + qMax(0, length);
    const Part &first = partAt(offset, false);
    const Part &last = partAt(endOffset, true);
    const Range range {positionNow(first, anchoredPosition(first, offset, false), false),
                       positionNow(last, anchoredPosition(last, endOffset, true), true)};
    if (range.end <= range.start)
        return std::nullopt;
    return range;
}

} // namespace ui
