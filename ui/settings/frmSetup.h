#pragma once

#include <QDialog>

class ClsSpVoice;
class QLineEdit;

namespace ui {
class CommonDialog;
class RichTextBox;
class Skin;
} // namespace ui

namespace settings {
class FontPage;
class TabHeader;
class TestVoice;
class VoicePage;
} // namespace settings

// The settings dialog: a display-font page and a voice page under two tab
// headers. One instance lives for the rest of the run once created, and with
// it the test voice; each showing starts again from the dialog's design, on
// the font page. Only the close box closes it: no button is its default or
// cancel button.
class frmSetup : public QDialog
{
    Q_OBJECT

public:
    frmSetup(ClsSpVoice &mainVoice, ui::RichTextBox &mainText, QWidget *parent = nullptr);
    ~frmSetup() override;

    // Shows the dialog modally; returns when its close box closes it.
    void ShowModal();
    // Shows it as ShowModal does, but returns at once (window-modal).
    void Open();

    // Controls, remade from the design at each showing.
    settings::VoicePage *Frame5 = nullptr; // the voice page
    settings::FontPage *Frame1 = nullptr; // the display-font page
    ui::Skin *Skin1 = nullptr;
    ui::CommonDialog *CDPYFont = nullptr;
    settings::TabHeader *Frame3 = nullptr; // the font page's header
    QLineEdit *Text1 = nullptr; // 字 体
    settings::TabHeader *Frame4 = nullptr; // the voice page's header
    QLineEdit *Text2 = nullptr; // 语 音

public Q_SLOTS:
    void Form_Load();
    void Frame3_Click();
    void Frame4_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Discards the controls of the last showing and makes them again from the design.
    void buildControls();
    void prepareShowing();

    ClsSpVoice &m_mainVoice;
    ui::RichTextBox &m_mainText;
    settings::TestVoice *m_TestVoice;
};
