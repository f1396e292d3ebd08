#pragma once

#include "Dialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

// Before an export: how long the audio and how large the file will be (a novel is a
// hundred hours and, as WAV, many gigabytes), 每章一个文件 to write one file a chapter, and
// a cover picture for the files' tags.
class AudiobookDialog : public QDialog
{
    Q_OBJECT

public:
    AudiobookDialog(QWidget *parent, const AudiobookSummary &summary);

    AudiobookChoice choice() const;
    // The line that tells the length and size, as shown.
    QString summaryText() const;
    QCheckBox *perChapterBox() const { return m_perChapter; }
    QLineEdit *coverEdit() const { return m_cover; }

private:
    void chooseCover();

    QLabel *m_summary = nullptr;
    QCheckBox *m_perChapter = nullptr;
    QLineEdit *m_cover = nullptr;
    QPushButton *m_browse = nullptr;
};

} // namespace ui
