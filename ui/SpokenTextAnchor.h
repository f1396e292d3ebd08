#pragma once

#include <QList>

#include <optional>

namespace ui {

// Finds the words of a text being read in the document as it is now.
//
// The voice goes on speaking the text it was given while the user edits the
// document, and names each word by its offset into that text (a CR LF counts
// two units there, one separator in the document). The anchor keeps the line
// structure the text had when the reading began and every edit since, so a
// word's place moves with the edits before it, grows with typing inside it
// and is gone once the edits removed all of it.
class SpokenTextAnchor
{
public:
    // Document positions, end exclusive.
    struct Range
    {
        int start = 0;
        int end = 0;
    };

    // Takes the document's text as it is now as the text being read: where
    // each of its blocks starts (ascending, the first at 0) and the length of
    // its text, as the caller found them going through the text once.
    void anchor(QList<int> blockStarts, int length);
    bool isAnchored() const { return !m_blockStarts.isEmpty(); }
    // An edit of the document since (QTextDocument::contentsChange).
    void edited(int position, int removed, int added);
    // Where [offset, offset + length) of the anchored text lies now; nothing
    // when the edits removed all of it or it lies past the anchored text's end.
    std::optional<Range> find(int offset, int length) const;

private:
    struct Edit
    {
        int position;
        int removed;
        int added;
    };

    int anchoredPosition(int textOffset, bool end) const;

    // The document position of each block when anchored, and the length of
    // the document's text then (without its final separator).
    QList<int> m_blockStarts;
    int m_length = 0;
    QList<Edit> m_edits;
};

} // namespace ui
