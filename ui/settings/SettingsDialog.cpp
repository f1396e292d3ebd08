#include "SettingsDialog.h"

#include "FontPage.h"
#include "ProgramStrings.h"
#include "SettingsControls.h"
#include "Skin.h"
#include "StandardDialog.h"
#include "TabHeader.h"
#include "TestVoice.h"
#include "Twips.h"
#include "VoicePage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

using namespace settings;

SettingsDialog::SettingsDialog(ReadingController &mainVoice, ui::TextArea &mainText,
                               QWidget *parent)
    : QDialog(parent)
    , m_mainVoice(mainVoice)
    , m_mainText(mainText)
    , m_testVoice(new TestVoice(this))
{
    setWindowTitle(QStringLiteral("设置"));
    // A fixed dialog border: a close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ui::twipsToPixels(5295, this), ui::twipsToPixels(3375, this));
    setSizeGripEnabled(false);
    skin = new ui::Skin(this);
    buildControls();
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::buildControls()
{
    delete voicePage;
    delete fontPage;
    delete fontDialog;
    delete fontTab;
    delete voiceTab;

    fontDialog = new ui::StandardDialog(this);
    fontDialog->fontName = ui::kSongFace;
    fontDialog->fontSize = 14;

    voicePage = new VoicePage(m_mainVoice, *m_testVoice, this);
    fontPage = new FontPage(*fontDialog, m_mainText, this);
    fontTab = new TabHeader(this);
    fontTabLabel = makeLabelBox(QStringLiteral("字 体"), fontTab);
    voiceTab = new TabHeader(this);
    voiceTabLabel = makeLabelBox(QStringLiteral("语 音"), voiceTab);
    fontTab->setAccessibleName(tr("字体"));
    fontTab->setAccessibleDescription(tr("显示文字的字体和颜色"));
    voiceTab->setAccessibleName(tr("语音"));
    voiceTab->setAccessibleDescription(tr("朗读的语音、语速和音量"));

    // The pages lie over the lower part of the headers, as tabs do.
    ui::layOutTwips({
        {voicePage, {5400, 480, 5175, 2835}},
        {fontPage, {60, 480, 5175, 2835}},
        {fontTab, {120, 60, 975, 735}},
        {fontTabLabel, {60, 180, 855, 375}},
        {voiceTab, {1140, 0, 975, 735}},
        {voiceTabLabel, {60, 180, 855, 180}},
    });

    // The voice list, added beside the designed controls, comes first on its page.
    chainTabOrder({fontPage->chooseFontButton, fontPage->preview, fontTabLabel, voiceTabLabel,
                   voicePage->voiceList, voicePage->testButton, voicePage->rateSlider,
                   voicePage->volumeSlider, voicePage->helpButton, voicePage->testSentence,
                   voicePage->rateLabel, voicePage->volumeLabel, voicePage->rateText,
                   voicePage->volumeText, fontPage->applyButton});

    connect(fontTab, &TabHeader::clicked, this, &SettingsDialog::showFontPage);
    connect(voiceTab, &TabHeader::clicked, this, &SettingsDialog::showVoicePage);
}

void SettingsDialog::setUp()
{
    ui::Skin::loadAndApply(*skin, *this);
    setTopTwips(fontTab, 0);
    setTopTwips(voiceTab, 60);
    setBold(fontTabLabel, true);
    setBold(voiceTabLabel, false);
    voicePage->setVisible(false);
    voicePage->loadFromReading();
}

void SettingsDialog::showFontPage()
{
    setTopTwips(fontTab, 0);
    setTopTwips(voiceTab, 60);
    setBold(fontTabLabel, true);
    setBold(voiceTabLabel, false);
    voicePage->setVisible(false);
    fontPage->setVisible(true);
}

void SettingsDialog::showVoicePage()
{
    setTopTwips(fontTab, 60);
    setTopTwips(voiceTab, 0);
    setLeftTwips(voicePage, 60);
    setTopTwips(voicePage, 480);
    voicePage->setVisible(true);
    fontPage->setVisible(false);
    setBold(fontTabLabel, false);
    setBold(voiceTabLabel, true);
}

void SettingsDialog::prepareShowing()
{
    buildControls();
    setUp();
    fontPage->chooseFontButton->setFocus(Qt::OtherFocusReason);
    if (const QScreen *screen =
            parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SettingsDialog::showModal()
{
    prepareShowing();
    exec();
}

void SettingsDialog::openWindowModal()
{
    prepareShowing();
    open();
}

void SettingsDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc closes nothing: only the close box does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SettingsDialog::closeEvent(QCloseEvent *event)
{
    // While the test sentence is spoken the dialog takes no input, its close
    // box included.
    if (voicePage->isSpeaking()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
