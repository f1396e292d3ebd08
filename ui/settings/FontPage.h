#pragma once

#include <QGroupBox>

class QLineEdit;
class QPushButton;

namespace ui {
class CommonDialog;
class RichTextBox;
} // namespace ui

namespace settings {

// The display-font page of the settings dialog: a font, style and colour are
// chosen in the font dialog into the preview, which holds the choice until
// "确定" applies it to the main window's text area.
class FontPage : public QGroupBox
{
    Q_OBJECT

public:
    FontPage(ui::CommonDialog &fontDialog, ui::RichTextBox &mainText, QWidget *parent = nullptr);

    QPushButton *cmdOK = nullptr; // 确定
    QGroupBox *Frame2 = nullptr; // 预览：
    QLineEdit *txtPY = nullptr; // the preview
    QPushButton *cmdPYFontSetup = nullptr; // 设置

    // The preview's text colour, 0x00BBGGRR.
    quint32 previewColor() const;

public Q_SLOTS:
    // Chooses a font into the preview; a cancelled dialog changes nothing.
    void cmdPYFontSetup_Click();
    // Applies the preview's font to the whole text area and its colour from
    // the caret to the end.
    void cmdOK_Click();

private:
    ui::CommonDialog &m_CDPYFont;
    ui::RichTextBox &m_mainText;
};

} // namespace settings
