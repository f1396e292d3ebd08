#pragma once

#include "Dialogs.h"
#include "ProgramStrings.h"

#include <QGroupBox>

class QLineEdit;
class QPushButton;

namespace ui {
class TextArea;
}

namespace settings {

// The display-font page of the settings dialog: a font, style and colour are
// chosen in the font dialog into the preview, which holds the choice until
// "确定" applies it to the main window's text area.
class FontPage : public QGroupBox
{
    Q_OBJECT

public:
    FontPage(ui::TextArea &mainText, QWidget *parent = nullptr);

    QPushButton *applyButton = nullptr; // 确定
    QGroupBox *previewFrame = nullptr; // 预览：
    QLineEdit *preview = nullptr; // the preview
    QPushButton *chooseFontButton = nullptr; // 设置

    // The preview's text colour.
    QColor previewColor() const;

public Q_SLOTS:
    // Chooses a font into the preview; a cancelled dialog changes nothing.
    void chooseFont();
    // Applies the preview's font to the whole text area and its colour from
    // the caret to the end.
    void applyFont();

private:
    // Shows the main text's font and colour in the preview.
    void showMainTextFont();

    // What the font dialog opens with: the main text's font and colour, then
    // its last choice on this page.
    ui::FontChoice m_choice {ui::kSongFace, 14};
    ui::TextArea &m_mainText;
};

} // namespace settings
