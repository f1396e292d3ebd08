#pragma once

#include <QString>
#include <QStringView>

namespace books {

// Builds the text of marked-up documents the way the import shows a text file:
// one paragraph a line, every line followed by CR LF. White space inside a
// paragraph runs together into one space, as a browser shows it; a line break
// between two Chinese characters in the source is no space at all.
class TextBuilder
{
public:
    // No more than maxLength UTF-16 units are kept; overflowed() says when more came.
    explicit TextBuilder(qsizetype maxLength);

    void addText(QStringView text);
    // Text whose line breaks and spaces stand as they are (<pre>).
    void addPreformatted(QStringView text);
    // Ends the line being built, if it holds anything.
    void endParagraph();
    // Ends the line and leaves one empty line after it, between two documents.
    void endSection();
    // Where text added next starts.
    int position() const { return int(m_text.size()); }
    bool overflowed() const { return m_overflowed; }
    bool isEmpty() const { return m_text.isEmpty(); }
    QString take();

private:
    void append(QStringView text);

    QString m_text;
    qsizetype m_maxLength;
    bool m_lineOpen = false; // the last line has text and no line end yet
    bool m_pendingSpace = false; // white space seen since the line's last character
    bool m_pendingBreak = false; // that white space held a line break
    bool m_overflowed = false;
};

} // namespace books
