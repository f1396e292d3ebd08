#pragma once

#include <QString>
#include <QStringView>

// The line rule of reading a text file: a line ends at CR LF or at a CR
// alone; a LF alone is no line end and stays in the line's text.
class LineSplitter
{
public:
    explicit LineSplitter(QStringView text)
        : m_text(text)
    { }

    // The next line without its line end; false after the last one. A final
    // line end closes the last line rather than opening an empty one.
    bool next(QStringView *line);

    // The text as the importer builds it: every line followed by CR LF, so a
    // last line without a line end gets one and a lone CR becomes CR LF.
    static QString crlfLines(QStringView text);
    // The same, but a text whose every line already ends with CR LF is given
    // back as it is rather than copied: a novel's text is not held twice.
    static QString crlfLines(QString &&text);

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};
