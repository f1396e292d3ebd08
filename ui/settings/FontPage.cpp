#include "FontPage.h"

#include "AnchoredLayout.h"
#include "SettingsControls.h"
#include "Skin.h"
#include "TextArea.h"

#include <QLineEdit>
#include <QPushButton>

namespace settings {

FontPage::FontPage(ui::TextArea &mainText, QWidget *parent)
    : QGroupBox(parent)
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

    auto *layout = new ui::AnchoredLayout(this, QSize(5175, 2835));
    layout->addControls({
        {applyButton, {540, 1140, 1215, 435}},
        {previewFrame, {2580, 240, 2355, 2355}},
        {chooseFontButton, {540, 540, 1215, 435}},
    });
    auto *previewLayout = new ui::AnchoredLayout(previewFrame, QSize(2355, 2355));
    previewLayout->addControls({{preview, {180, 300, 1995, 1875}}});
    // At the design's size from the start, as the dialog places the page.
    resize(layout->designSize());
    previewFrame->resize(previewLayout->designSize());
    layout->activate();
    previewLayout->activate();
    showMainTextFont();

    connect(chooseFontButton, &QPushButton::clicked, this, &FontPage::chooseFont);
    connect(applyButton, &QPushButton::clicked, this, &FontPage::applyFont);
}

QColor FontPage::previewColor() const
{
    return preview->palette().color(QPalette::Text);
}

void FontPage::chooseFont()
{
    const std::optional<ui::FontChoice> choice = ui::Dialogs::instance().chooseFont(
        this, m_choice,
        ui::FontDialogOption::ScreenFonts | ui::FontDialogOption::PrinterFonts
            | ui::FontDialogOption::Effects);
    if (!choice)
        return; // cancelled: the preview stays as it was
    m_choice = *choice;
    QFont font = preview->font();
    font.setFamily(choice->name);
    font.setPointSizeF(choice->size);
    font.setBold(choice->bold);
    font.setItalic(choice->italic);
    font.setUnderline(choice->underline);
    preview->setFont(font);
    ui::Skin::setTextColor(*preview, choice->color);
    // A line edit scrolls to keep its cursor in view, and the cursor is at the
    // end: a large font would push the first characters out. The preview
    // shows the text from its start.
    preview->setCursorPosition(0);
}

void FontPage::showMainTextFont()
{
    // The preview starts from the text's font and colour as they are (kept
    // from the last run, or chosen before), and the font dialog from it.
    QFont font = preview->font();
    font.setFamily(m_mainText.fontName());
    font.setPointSizeF(m_mainText.fontSize());
    font.setBold(m_mainText.fontBold());
    font.setItalic(m_mainText.fontItalic());
    font.setUnderline(m_mainText.fontUnderline());
    preview->setFont(font);
    m_choice = {font.family(), font.pointSizeF(), font.bold(), font.italic(), font.underline()};
    if (const QColor color = m_mainText.textColor(); color.isValid()) {
        ui::Skin::setTextColor(*preview, color);
        m_choice.color = color;
    }
    preview->setCursorPosition(0);
}

void FontPage::applyFont()
{
    // The font and the colour are the whole text's: the caret, the selection
    // and the view stay where the user left them.
    const QFont font = preview->font();
    m_mainText.setFontName(font.family());
    m_mainText.setFontSize(font.pointSizeF());
    m_mainText.setFontBold(font.bold());
    m_mainText.setFontItalic(font.italic());
    m_mainText.setFontUnderline(font.underline());
    m_mainText.setTextColor(previewColor());
}

} // namespace settings
