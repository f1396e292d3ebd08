#include "FontPage.h"

#include "Color.h"
#include "CommonDialog.h"
#include "RichTextBox.h"
#include "SetupControls.h"
#include "Twips.h"

#include <QLineEdit>
#include <QPushButton>

namespace settings {

FontPage::FontPage(ui::CommonDialog &fontDialog, ui::RichTextBox &mainText, QWidget *parent)
    : QGroupBox(parent)
    , m_CDPYFont(fontDialog)
    , m_mainText(mainText)
{
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    Frame2 = new QGroupBox(QStringLiteral("预览："), this);
    txtPY = new QLineEdit(QStringLiteral("预览演示文字"), Frame2);
    txtPY->setReadOnly(true);
    txtPY->setFont(songFont(12));
    cmdPYFontSetup = new QPushButton(QStringLiteral("设置"), this);
    for (QPushButton *button : {cmdOK, cmdPYFontSetup})
        button->setAutoDefault(false);

    ui::placeTwips(cmdOK, 540, 1140, 1215, 435);
    ui::placeTwips(Frame2, 2580, 240, 2355, 2355);
    ui::placeTwips(txtPY, 180, 300, 1995, 1875);
    ui::placeTwips(cmdPYFontSetup, 540, 540, 1215, 435);
    stackTopmostFirst({cmdOK, Frame2, cmdPYFontSetup});

    connect(cmdPYFontSetup, &QPushButton::clicked, this, &FontPage::cmdPYFontSetup_Click);
    connect(cmdOK, &QPushButton::clicked, this, &FontPage::cmdOK_Click);
}

quint32 FontPage::previewColor() const
{
    return ui::toBgr(txtPY->palette().color(QPalette::Text));
}

void FontPage::cmdPYFontSetup_Click()
{
    m_CDPYFont.CancelError = true;
    m_CDPYFont.Flags = 259;
    // The dialog opens with what it holds itself, not with the preview's font.
    if (!m_CDPYFont.ShowFont())
        return; // cancelled: the preview stays as it was
    QFont font = txtPY->font();
    font.setFamily(m_CDPYFont.FontName);
    font.setPointSizeF(m_CDPYFont.FontSize);
    font.setBold(m_CDPYFont.FontBold);
    font.setItalic(m_CDPYFont.FontItalic);
    font.setUnderline(m_CDPYFont.FontUnderline);
    txtPY->setFont(font);
    const QColor color = ui::fromBgr(m_CDPYFont.Color);
    QPalette palette = txtPY->palette();
    palette.setColor(QPalette::Text, color);
    txtPY->setPalette(palette);
    // The skin sets the text colour of line edits; the preview's own rule wins.
    txtPY->setStyleSheet(QStringLiteral("QLineEdit { color: %1; }").arg(color.name()));
}

void FontPage::cmdOK_Click()
{
    const QFont font = txtPY->font();
    m_mainText.setVisible(false);
    m_mainText.SetFontName(font.family());
    m_mainText.SetFontSize(font.pointSizeF());
    m_mainText.SetFontBold(font.bold());
    m_mainText.SetFontItalic(font.italic());
    m_mainText.SetFontUnderline(font.underline());
    // From where the caret is to the end; the start stays where it was.
    m_mainText.SetSelLength(int(m_mainText.Text().size()));
    m_mainText.SetSelColor(previewColor());
    m_mainText.SetSelStart(1);
    m_mainText.setVisible(true);
}

} // namespace settings
