/*
 * Runs a tabbed settings dialog whose object outlasts each showing while most of its controls do
 * not. ShowModal and Open both go through prepareShowing, which rebuilds the controls, sets their
 * starting state in Form_Load, then sets the focus and centres the window. Pointers to the pages
 * and headers therefore go stale at the next showing, while the skin and the test voice stay. A
 * click on a header swaps the pages by visibility and marks that header by its height and bold
 * label.
 */
#include "frmSetup.h"

#include "CommonDialog.h"
#include "FontPage.h"
#include "SetupControls.h"
#include "Skin.h"
#include "TabHeader.h"
#include "TestVoice.h"
#include "Twips.h"
#include "VoicePage.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

using namespace settings;

// The test voice must exist before buildControls runs, as the voice page is handed a reference to
// it.
frmSetup::frmSetup(ClsSpVoice &mainVoice, ui::RichTextBox &mainText, QWidget *parent)
    : QDialog(parent)
    , m_mainVoice(mainVoice)
    , m_mainText(mainText)
    , m_TestVoice(new TestVoice(this))
{
    setWindowTitle(QStringLiteral("设置"));
    // A fixed dialog border: a close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ui::twipsToPixels(5295, this), ui::twipsToPixels(3375, this));
    setSizeGripEnabled(false);
    Skin1 = new ui::Skin(this);
    buildControls();
}

frmSetup::~frmSetup() = default;

void frmSetup::buildControls()
{
    // On the first call these are null, which delete allows. Text1 and Text2 go with their parent
    // frames, and Frame1 goes before CDPYFont, which it was given by reference.
    delete Frame5;
    delete Frame1;
    delete CDPYFont;
    delete Frame3;
    delete Frame4;

    CDPYFont = new ui::CommonDialog(this);
    CDPYFont->FontName = QStringLiteral("宋体");
    CDPYFont->FontSize = 14;

    Frame5 = new VoicePage(m_mainVoice, *m_TestVoice, this);
    Frame1 = new FontPage(*CDPYFont, m_mainText, this);
    Frame3 = new TabHeader(this);
    Text1 = makeLabelBox(QStringLiteral("字 体"), Frame3);
    Frame4 = new TabHeader(this);
    Text2 = makeLabelBox(QStringLiteral("语 音"), Frame4);

    // 5400 lies beyond the dialog's width of 5295, so this page starts out of view until
    // Frame4_Click moves it to 60.
    ui::placeTwips(Frame5, 5400, 480, 5175, 2835);
    ui::placeTwips(Frame1, 60, 480, 5175, 2835);
    ui::placeTwips(Frame3, 120, 60, 975, 735);
    ui::placeTwips(Text1, 60, 180, 855, 375);
    ui::placeTwips(Frame4, 1140, 0, 975, 735);
    ui::placeTwips(Text2, 60, 180, 855, 180);
    // The pages lie over the lower part of the headers, as tabs do.
    stackTopmostFirst({Frame5, Frame1, Frame3, Frame4});

    chainTabOrder({Frame1->cmdPYFontSetup, Frame1->txtPY, Text1, Text2, Frame5->Command1,
                   Frame5->HScroll1, Frame5->HScroll2, Frame5->Command2, Frame5->Text3,
                   Frame5->Text4, Frame5->Text5, Frame5->Text6, Frame5->Text7, Frame1->cmdOK});

    connect(Frame3, &TabHeader::Click, this, &frmSetup::Frame3_Click);
    connect(Frame4, &TabHeader::Click, this, &frmSetup::Frame4_Click);
}

void frmSetup::Form_Load()
{
    ui::Skin::loadAndApply(*Skin1, *this);
    setTopTwips(Frame3, 0);
    setTopTwips(Frame4, 60);
    setBold(Text1, true);
    setBold(Text2, false);
    Frame5->setVisible(false);
    Frame5->InitFromMainVoice();
}

void frmSetup::Frame3_Click()
{
    setTopTwips(Frame3, 0);
    setTopTwips(Frame4, 60);
    setBold(Text1, true);
    setBold(Text2, false);
    Frame5->setVisible(false);
    Frame1->setVisible(true);
}

void frmSetup::Frame4_Click()
{
    setTopTwips(Frame3, 60);
    setTopTwips(Frame4, 0);
    setLeftTwips(Frame5, 60);
    setTopTwips(Frame5, 480);
    Frame5->setVisible(true);
    Frame1->setVisible(false);
    setBold(Text1, false);
    setBold(Text2, true);
}

void frmSetup::prepareShowing()
{
    buildControls();
    Form_Load();
    Frame1->cmdPYFontSetup->setFocus(Qt::OtherFocusReason);
    // Subtracting the dialog's own centre gives its top left corner: for a 1920 by 1040 area at
    // the origin and a 353 by 225 dialog, (959, 519) less (176, 112) is (783, 407).
    if (const QScreen *screen =
            parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSetup::ShowModal()
{
    prepareShowing();
    exec();
}

void frmSetup::Open()
{
    prepareShowing();
    open();
}

void frmSetup::keyPressEvent(QKeyEvent *event)
{
    // Esc closes nothing: only the close box does.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would turn Esc into reject() and hide the dialog, so the key stops
        // here.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSetup::closeEvent(QCloseEvent *event)
{
    // While the test sentence is spoken the dialog takes no input, its close
    // box included.
    if (Frame5->isSpeaking()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
