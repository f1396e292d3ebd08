#pragma once

#include <QDialog>

class ClsSpVoice;

namespace ui {
class RichTextBox;
}

// The settings dialog: a display-font page and a voice page. One instance
// lives for the rest of the run once created; each showing starts again from
// the dialog's design.
class frmSetup : public QDialog
{
    Q_OBJECT

public:
    frmSetup(ClsSpVoice &mainVoice, ui::RichTextBox &mainText, QWidget *parent = nullptr);
    ~frmSetup() override;

    // Shows the dialog modally; returns when its close box closes it.
    void ShowModal();

private:
    ClsSpVoice &m_mainVoice;
    ui::RichTextBox &m_mainText;
};
