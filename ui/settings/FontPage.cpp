#include "FontPage.h"

#include "Color.h"
#include "SettingsControls.h"
#include "Skin.h"
#include "StandardDialog.h"
#include "TextArea.h"
#include "Twips.h"

#include <QLineEdit>
#include <QPushButton>

namespace settings {

FontPage::FontPage(ui::StandardDialog &fontDialog, ui::TextArea &mainText, QWidget *parent)
    : QGroupBox(parent)
    , m_fontDialog(fontDialog)
    , m_mainText(mainText)
{
    applyButton = new QPushButton(QStringLiteral("确定"), this);
    previewFrame = new QGroupBox(QStringLiteral("预览："), this);
    preview = new QLineEdit(QStringLiteral("预览演示文字"), previewFrame);
    preview->setReadOnly(true);
    preview->setFont(songFont(12));
    chooseFontButton = new QPushButton(QStringLiteral("设置"), this);
    for (QPushButton *button : {applyButton, chooseFontButton})
        button->setAutoDefault(false);

    ui::layOutTwips({
        {applyButton, {540, 1140, 1215, 435}},
        {previewFrame, {2580, 240, 2355, 2355}},
        {preview, {180, 300, 1995, 1875}},
        {chooseFontButton, {540, 540, 1215, 435}},
    });

    connect(chooseFontButton, &QPushButton::clicked, this, &FontPage::chooseFont);
    connect(applyButton, &QPushButton::clicked, this, &FontPage::applyFont);
}

quint32 FontPage::previewColor() const
{
    return ui::toBgr(preview->palette().color(QPalette::Text));
}

void FontPage::chooseFont()
{
    m_fontDialog.cancelError = true;
    m_fontDialog.fontOptions = ui::FontDialogOption::ScreenFonts
        | ui::FontDialogOption::PrinterFonts | ui::FontDialogOption::Effects;
    // The dialog opens with what it holds itself, not with the preview's font.
    if (!m_fontDialog.showFont())
        return; // cancelled: the preview stays as it was
    QFont font = preview->font();
    font.setFamily(m_fontDialog.fontName);
    font.setPointSizeF(m_fontDialog.fontSize);
    font.setBold(m_fontDialog.fontBold);
    font.setItalic(m_fontDialog.fontItalic);
    font.setUnderline(m_fontDialog.fontUnderline);
    preview->setFont(font);
    const QColor color = ui::fromBgr(m_fontDialog.color);
    ui::Skin::setTextColor(*preview, color);
    // A line edit scrolls to keep its cursor in view, and the cursor is at the
    // end: a large font would push the first characters out. The preview
    // shows the text from its start.
    preview->setCursorPosition(0);
}

void FontPage::applyFont()
{
    const QFont font = preview->font();
    m_mainText.setVisible(false);
    m_mainText.setFontName(font.family());
    m_mainText.setFontSize(font.pointSizeF());
    m_mainText.setFontBold(font.bold());
    m_mainText.setFontItalic(font.italic());
    m_mainText.setFontUnderline(font.underline());
    // From where the caret is to the end; the start stays where it was.
    m_mainText.setSelectionLength(int(m_mainText.text().size()));
    m_mainText.setSelectionColor(previewColor());
    m_mainText.setSelectionStart(1);
    m_mainText.setVisible(true);
}

} // namespace settings
