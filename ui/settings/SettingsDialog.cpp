#include "SettingsDialog.h"

#include "AnchoredLayout.h"
#include "FontPage.h"
#include "ProgramStrings.h"
#include "SettingsControls.h"
#include "Skin.h"
#include "TabHeader.h"
#include "TestVoice.h"
#include "VoicePage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>

using namespace settings;

namespace {

// The tab headers' places: the header of the page shown stands a little
// higher than the other, as a tab in front does.
const QRect kFontTabRaised {120, 0, 975, 735};
const QRect kFontTabLowered {120, 60, 975, 735};
const QRect kVoiceTabRaised {1140, 0, 975, 735};
const QRect kVoiceTabLowered {1140, 60, 975, 735};

} // namespace

SettingsDialog::SettingsDialog(ReadingController &mainVoice, ui::TextArea &mainText,
                               QWidget *parent)
    : QDialog(parent)
    , m_layout(new ui::AnchoredLayout(this, QSize(5295, 3375)))
    , m_mainVoice(mainVoice)
    , m_mainText(mainText)
    , m_testVoice(new TestVoice(this))
{
    setWindowTitle(tr("设置"));
    // A fixed dialog border: a close box, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(m_layout->designSize());
    setSizeGripEnabled(false);
    skin = new ui::Skin(this);
    buildControls();
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::buildControls()
{
    // The pages go with their stack.
    delete pages;
    delete fontTab;
    delete voiceTab;

    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    fontPage = new FontPage(m_mainText, pages);
    voicePage = new VoicePage(m_mainVoice, *m_testVoice, pages);
    connect(voicePage, &VoicePage::dictionaryRequested, this, &SettingsDialog::dictionaryRequested);
    pages->addWidget(fontPage);
    pages->addWidget(voicePage);
    fontTab = new TabHeader(this);
    fontTabLabel = makeLabelBox(tr("字 体"), fontTab);
    voiceTab = new TabHeader(this);
    voiceTabLabel = makeLabelBox(tr("语 音"), voiceTab);
    fontTab->setAccessibleName(tr("字体"));
    fontTab->setAccessibleDescription(tr("显示文字的字体和颜色"));
    voiceTab->setAccessibleName(tr("语音"));
    voiceTab->setAccessibleDescription(tr("朗读的语音、语速和音量"));

    // The pages lie over the lower part of the headers, as tabs do.
    m_layout->addControls({
        {pages, {60, 480, 5175, 2835}},
        {fontTab, kFontTabRaised},
        {voiceTab, kVoiceTabLowered},
    });
    auto *fontTabLayout = new ui::AnchoredLayout(fontTab, QSize(975, 735));
    fontTabLayout->addControls({{fontTabLabel, {60, 180, 855, 375}}});
    auto *voiceTabLayout = new ui::AnchoredLayout(voiceTab, QSize(975, 735));
    voiceTabLayout->addControls({{voiceTabLabel, {60, 180, 855, 180}}});
    // The labels are in the toolkit's default font, which on the Chinese
    // desktops the dialog was made for is the Song face at 9 pt; here the
    // default's Chinese would come from a thin Kai face, too small to read.
    ui::Skin::setWindowFont(*this, songFont(9));
    m_layout->activate();

    // The voice list, added beside the other controls, comes first on its page, and the
    // dictionary's button after it.
    chainTabOrder({fontPage->chooseFontButton, fontPage->preview, fontTabLabel, voiceTabLabel,
                   voicePage->voiceList, voicePage->dictionaryButton, voicePage->testButton,
                   voicePage->rateSlider, voicePage->volumeSlider, voicePage->helpButton,
                   voicePage->testSentence, voicePage->rateLabel, voicePage->volumeLabel,
                   voicePage->rateText, voicePage->volumeText, fontPage->applyButton});

    connect(fontTab, &TabHeader::clicked, this, &SettingsDialog::showFontPage);
    connect(voiceTab, &TabHeader::clicked, this, &SettingsDialog::showVoicePage);
}

void SettingsDialog::setUp()
{
    ui::Skin::loadAndApply(*skin, *this);
    showFontPage();
    voicePage->loadFromReading();
}

void SettingsDialog::showFontPage()
{
    showTabs(false);
    pages->setCurrentWidget(fontPage);
}

void SettingsDialog::showVoicePage()
{
    showTabs(true);
    pages->setCurrentWidget(voicePage);
}

void SettingsDialog::showTabs(bool voice)
{
    m_layout->moveControl(fontTab, voice ? kFontTabLowered : kFontTabRaised);
    m_layout->moveControl(voiceTab, voice ? kVoiceTabRaised : kVoiceTabLowered);
    setBold(fontTabLabel, !voice);
    setBold(voiceTabLabel, voice);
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
