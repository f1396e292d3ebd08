#include "frmSetup.h"

#include "ClsSpVoice.h"
#include "RichTextBox.h"

frmSetup::frmSetup(ClsSpVoice &mainVoice, ui::RichTextBox &mainText, QWidget *parent)
    : QDialog(parent)
    , m_mainVoice(mainVoice)
    , m_mainText(mainText)
{
    setWindowTitle(QStringLiteral("设置"));
}

frmSetup::~frmSetup() = default;

void frmSetup::ShowModal()
{
    exec(); // TODO(settings dialog)
}
