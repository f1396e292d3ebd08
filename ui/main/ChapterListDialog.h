#pragma once

#include "ChapterScanner.h"

#include <QDialog>

class QLabel;
class QListWidget;

// The chapter list: choosing a chapter shows it in the text area; Enter (or
// a double click) reads from there and closes the list. It is not modal, so
// the text stays in reach while it is open.
class ChapterListDialog : public QDialog
{
    Q_OBJECT

public:
    static QString noChapters() { return tr("没有找到章节标题。"); }

    explicit ChapterListDialog(QWidget *parent = nullptr);

    // Lists the chapters, the one at `current` chosen (-1: none).
    void setChapters(const QList<chapters::Chapter> &chapters, int current);

    QListWidget *list = nullptr;
    QLabel *emptyLabel = nullptr;

Q_SIGNALS:
    // The chapter starting at offset is chosen, or is to be read from.
    void chapterChosen(int offset);
    void readFromChapter(int offset);

private:
    QList<chapters::Chapter> m_chapters;
};
