#pragma once

#include <QString>

// Where sentences and paragraphs of a text start, for moving a reading by one
// of them. A sentence ends after its closing mark (。！？…； and the like, with
// the quotes and brackets that close after it) or at a line break; a
// paragraph ends at a line break. A start is the first character that is not
// blank (the full-width indent of a novel's paragraph is skipped, blank lines
// are no paragraph), so a reading moved there begins with a word.
//
// Offsets count UTF-16 units of the text; line breaks may be CR LF or LF. Only
// the text near the offset is looked at, so a whole novel costs no more than
// a page.
class TextBoundaries
{
public:
    enum class Unit { Sentence, Paragraph };

    explicit TextBoundaries(const QString &text)
        : m_text(text)
    { }

    // The start of the unit that holds the offset; in blanks between two, of
    // the one after them. -1 when only blanks follow.
    int start(Unit unit, int offset) const;
    // The start of the unit after the one holding the offset; -1 when none.
    int next(Unit unit, int offset) const;
    // The start of the unit before the one holding the offset; in the first,
    // its own start; -1 in a text of blanks.
    int previous(Unit unit, int offset) const;

private:
    // Whether a unit may start at i: the text's start, or right after a unit's end.
    bool isBoundary(Unit unit, int i) const;
    // The first character at or after offset that is not blank; -1 when none.
    int skipBlanks(int offset) const;
    // The last unit's start, for an offset in the blanks at the text's end.
    int lastStart(Unit unit) const;

    const QString &m_text;
};
