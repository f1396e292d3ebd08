#pragma once

#include "ChapterScanner.h"

#include <QObject>

namespace ui {
class TextArea;
}

// The chapters of the text in the text area, found when first asked for and
// again after the text changes.
class ChapterNavigator : public QObject
{
    Q_OBJECT

public:
    explicit ChapterNavigator(ui::TextArea &text, QObject *parent = nullptr);

    const QList<chapters::Chapter> &chapters();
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
