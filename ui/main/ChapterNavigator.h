#pragma once

#include "ChapterScanner.h"

#include <QObject>

namespace ui {
class TextArea;
}

// The chapters of the text in the text area: a book's own table of contents
// where one was given, else the headings found when first asked for. After
// the text changes the headings are found again: the given offsets would no
// longer match.
class ChapterNavigator : public QObject
{
    Q_OBJECT

public:
    explicit ChapterNavigator(ui::TextArea &text, QObject *parent = nullptr);

    const QList<chapters::Chapter> &chapters();
    // The chapters of the text as it is now, in order, in place of its headings.
    void setChapters(QList<chapters::Chapter> chapters);
    // Whether the chapters of the text as it is now are known, so that asking
    // for them costs no pass over the text.
    bool isKnown() const { return m_scanned; }
    // The chapter that holds the offset into the text; -1 before the first.
    int indexAt(int offset);
    // Where the chapter before or after the one holding the offset starts;
    // -1 when there is none. Before the first chapter, "previous" is the
    // text's start.
    int previousStart(int offset);
    int nextStart(int offset);
    // Where the chapter holding the offset ends: the next one's start or the text's end.
    int endOf(int offset);

private:
    ui::TextArea &m_text;
    QList<chapters::Chapter> m_chapters;
    bool m_scanned = false;
};
