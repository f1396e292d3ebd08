#pragma once

#include <QList>

#include <optional>

namespace ui {

// Finds the words of a text being read in the document as it is now.
//
// The voice goes on speaking the text it was given while the user edits the
// document, and names each word by its offset into that text (a CR LF counts
// two units there, one separator in the document). The text is taken from the
// document in parts as it is read, each as the document stood when it was
// taken. The anchor keeps the line structure of each part and every edit
// since, so a word's place moves with the edits before it, grows with typing
// inside it and is gone once the edits removed all of it.
class SpokenTextAnchor
{
public:
    // Document positions, end exclusive.
    struct Range
    {
        int start = 0;
        int end = 0;
    };

    // Takes the document's text as it is now as the whole text being read:
    // where each of its blocks starts (ascending, the first at 0) and the
    // length of its text, as the caller found them going through it once.
    // textStarts, where each block starts in the text, is needed only when
    // some separator is not a CR LF there (a long paragraph's blocks).
    void anchor(QList<int> blockStarts, int length, QList<int> textStarts = {});
    // A new text being read, taken in parts by anchorPart(); nothing of it yet.
    void restart();
    // Takes a part of the text being read as the document holds it now: it is
    // at textOffset of that text, and at document position `position`; its
    // blocks start at blockStarts, relative to position (the first at 0: the
    // part's own start), and it is `length` characters of the document.
    void anchorPart(int textOffset, int position, QList<int> blockStarts, int length,
                    QList<int> textStarts = {});
    bool isAnchored() const { return !m_parts.isEmpty(); }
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
    struct Part
    {
        int textOffset = 0;
        int position = 0;
        QList<int> blockStarts;
        int length = 0;
        qsizetype firstEdit = 0; // the edits made since it was taken
        QList<int> textStarts; // empty: blockStarts[i] + i
        int textStart(qsizetype i) const
        {
            return textStarts.isEmpty() ? blockStarts.at(i) + int(i) : textStarts.at(i);
        }
    };

    // The part that holds the offset: as a start, the last that begins at or
    // before it; as an end, the last that begins before it.
    const Part &partAt(int textOffset, bool end) const;
    // The document position the offset had when its part was taken, and now.
    int anchoredPosition(const Part &part, int textOffset, bool end) const;
    int positionNow(const Part &part, int anchored, bool end) const;

    QList<Part> m_parts;
    QList<Edit> m_edits;
};

} // namespace ui
