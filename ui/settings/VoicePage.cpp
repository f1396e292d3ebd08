#include "VoicePage.h"

#include "AnchoredLayout.h"
#include "Dialogs.h"
#include "ReadingController.h"
#include "ReadingSpeed.h"
#include "SettingsControls.h"
#include "TestVoice.h"
#include "VoiceNames.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>

#include <array>
#include <utility>

namespace settings {

namespace {

QScrollBar *makeScrollBar(int minimum, int maximum, int largeChange, int value, QWidget *parent)
{
    auto *bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setRange(minimum, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(largeChange);
    bar->setValue(value);
    // Tracking makes valueChanged fire while the thumb is dragged as well.
    bar->setTracking(true);
    bar->setFocusPolicy(Qt::StrongFocus);
    return bar;
}

QPushButton *makeButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    // No button answers Enter.
    button->setAutoDefault(false);
    return button;
}

} // namespace

VoicePage::VoicePage(ReadingController &mainVoice, TestVoice &testVoice, QWidget *parent)
    : QGroupBox(parent)
    , m_mainVoice(mainVoice)
    , m_testVoice(testVoice)
{
    volumeText = makeLabelBox(QStringLiteral("100"), this);
    volumeText->setFont(songFont(10.5));
    rateText = makeLabelBox(tr("中速"), this);
    volumeLabel = makeLabelBox(tr("音量"), this);
    rateLabel = makeLabelBox(tr("语速"), this);
    testSentence = new QLineEdit(tr("欢迎进行岚竹听书测试"), this);
    testSentence->setAlignment(Qt::AlignCenter);
    testSentence->setFont(songFont(10.5));
    helpButton = makeButton(tr("帮助"), this);
    volumeSlider = makeScrollBar(0, 100, 15, 100, this);
    rateSlider = makeScrollBar(-10, 10, 3, 0, this);
    testButton = makeButton(tr("测试"), this);

    // The voice list, added beside the rest, stands in the free row above the
    // rate, lined up with the labels and scroll bars.
    voiceLabel = makeLabelBox(tr("语音"), this);
    voiceList = new QComboBox(this);
    voiceList->setObjectName(QStringLiteral("voiceList"));
    // Under the rate's word, between the rows: the speed the step reads at.
    rateFactorText = makeLabelBox(ReadingSpeed::factorText(1.0), this);
    rateFactorText->setObjectName(QStringLiteral("rateFactorText"));
    // The listener's own readings, after the voice list in the tab order.
    dictionaryButton = makeButton(tr("读音词典…"), this);
    dictionaryButton->setObjectName(QStringLiteral("dictionaryButton"));
    dictionaryButton->setAccessibleName(tr("读音词典"));
    auto *layout = new ui::AnchoredLayout(this, QSize(5175, 2835));
    layout->addControls({
        {volumeText, {4500, 1140, 555, 240}},
        {rateText, {4500, 600, 555, 240}},
        {volumeLabel, {240, 1140, 495, 240}},
        {rateLabel, {240, 660, 495, 240}},
        {testSentence, {540, 1560, 4155, 315}},
        {helpButton, {1920, 2100, 1215, 375}},
        {volumeSlider, {840, 1080, 3555, 255}},
        {rateSlider, {840, 600, 3555, 255}},
        {testButton, {3300, 2100, 1215, 375}},
        // Beside the design's two buttons, in the free place on their left.
        {dictionaryButton, {540, 2100, 1215, 375}},
        {voiceLabel, {240, 210, 495, 240}},
        {voiceList, {840, 150, 4215, 360}},
        {rateFactorText, {4500, 855, 555, 240}},
    });
    // At its table's size from the start, as the dialog places the page.
    resize(layout->designSize());
    layout->activate();
    describeControls();

    // Connected after the starting values are set, so that only later changes run them.
    connect(rateSlider, &QScrollBar::valueChanged, this, &VoicePage::rateChanged);
    connect(volumeSlider, &QScrollBar::valueChanged, this, &VoicePage::volumeChanged);
    connect(testButton, &QPushButton::clicked, this, &VoicePage::speakTestSentence);
    connect(helpButton, &QPushButton::clicked, this, &VoicePage::showHelp);
    connect(dictionaryButton, &QPushButton::clicked, this, &VoicePage::dictionaryRequested);
    connect(voiceList, &QComboBox::currentIndexChanged, this, &VoicePage::voiceChanged);
    connect(&m_testVoice, &TestVoice::errorOccurred, this,
            [this](const speech::SpeechError &error) { testVoiceFailed(error.message); });
}

QString VoicePage::rateWord(int rate)
{
    static const std::array<QString, 5> words {
        tr("最慢速"), tr("慢速"), tr("中速"), tr("快速"), tr("最快速"),
    };
    // C++ division truncates toward zero, as the table's rows are cut.
    const int q = qBound(-2, rate / 4, 2);
    return words[std::size_t(q + 2)];
}

void VoicePage::loadFromReading()
{
    rateSlider->setValue(m_mainVoice.rate());
    volumeSlider->setValue(m_mainVoice.volume());
    describeRate(rateSlider->value());
    describeVolume(volumeSlider->value());
    loadVoiceList();
}

void VoicePage::loadVoiceList()
{
    const QSignalBlocker quiet(voiceList);
    voiceList->clear();
    for (const speech::VoiceInfo &voice : voicesInListOrder(m_mainVoice.voices()))
        voiceList->addItem(chineseVoiceName(voice), voice.id());
    voiceList->setCurrentIndex(voiceList->findData(m_mainVoice.voiceId()));
}

void VoicePage::voiceChanged()
{
    const QString id = voiceList->currentData().toString();
    if (id.isEmpty() || !m_mainVoice.setVoiceId(id))
        return;
    m_testVoice.get().setVoice(mainVoiceInfo());
}

speech::VoiceInfo VoicePage::mainVoiceInfo() const
{
    const QString id = m_mainVoice.voiceId();
    for (const speech::VoiceInfo &voice : m_mainVoice.voices()) {
        if (voice.id() == id)
            return voice;
    }
    return {};
}

// What a screen reader says of each control: its name, and for the scroll
// bars, beside their number, what the number means.
void VoicePage::describeControls()
{
    voiceList->setAccessibleName(tr("语音"));
    voiceList->setAccessibleDescription(tr("朗读用的语音"));
    // The boxes beside the scroll bars show what they are set to: named for what they show.
    rateText->setAccessibleName(tr("语速快慢"));
    rateFactorText->setAccessibleName(tr("语速倍数"));
    volumeText->setAccessibleName(tr("音量大小"));
    rateSlider->setAccessibleName(tr("语速"));
    volumeSlider->setAccessibleName(tr("音量"));
    testSentence->setAccessibleName(tr("测试句子"));
    testButton->setAccessibleDescription(tr("用这里的语音、语速和音量读出测试句子"));
    helpButton->setAccessibleDescription(tr("读音是怎样决定的，怎样改正一个读音"));
    describeRate(rateSlider->value());
    describeVolume(volumeSlider->value());
}

void VoicePage::describeRate(int rate)
{
    const QString factor = ReadingSpeed::factorText(ReadingSpeed::factor(rate));
    rateFactorText->setText(factor);
    rateSlider->setAccessibleDescription(tr("%1，正常速度的 %2").arg(rateWord(rate), factor));
}

void VoicePage::describeVolume(int volume)
{
    volumeSlider->setAccessibleDescription(tr("%1（0 到 100）").arg(volume));
}

void VoicePage::rateChanged()
{
    const int rate = rateSlider->value();
    rateText->setText(rateWord(rate));
    describeRate(rate);
    m_mainVoice.setRate(qint16(rate));
    m_testVoice.get().setRate(rate);
}

void VoicePage::volumeChanged()
{
    const int volume = volumeSlider->value();
    volumeText->setText(QString::number(volume));
    describeVolume(volume);
    m_mainVoice.setVolume(qint16(volume));
    m_testVoice.get().setVolume(volume);
}

void VoicePage::speakTestSentence()
{
    // Failures are told once the dialog takes input again: a message box
    // over a disabled dialog would be disabled with it.
    std::optional<QString> failure = speakHoldingInput(testSentence->text());
    if (!failure)
        failure = std::exchange(m_heldFailure, std::nullopt);
    if (failure)
        reportFailure(*failure);
}

std::optional<QString> VoicePage::speakHoldingInput(const QString &text)
{
    // Waiting for the sentence keeps the event loop running (so every window keeps
    // painting and the main window's reading goes on) but holds user input back
    // until it returns. The dialog is disabled meanwhile, and the input held
    // back is let through while it still is, so that none of it acts late.
    QWidget *dialog = window();
    const QPointer<QWidget> focus = dialog->focusWidget();
    dialog->setEnabled(false);
    m_speaking = true;
    m_heldFailure.reset();
    const auto restore = qScopeGuard([&] {
        QCoreApplication::processEvents();
        m_speaking = false;
        dialog->setEnabled(true);
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    });
    speech::Voice &voice = m_testVoice.get();
    // The test voice starts with the platform's default; it speaks with the one chosen.
    if (const speech::VoiceInfo chosen = mainVoiceInfo();
        !chosen.isNull() && voice.voice().id() != chosen.id())
        voice.setVoice(chosen);
    if (!voice.say(text))
        return voice.errorString();
    voice.waitUntilDone(-1);
    if (voice.state() == speech::State::Error)
        return voice.errorString();
    return std::nullopt;
}

void VoicePage::testVoiceFailed(const QString &message)
{
    if (m_speaking)
        m_heldFailure = message;
    else
        reportFailure(message);
}

void VoicePage::showHelp()
{
    ui::showMessage(window(),
                    tr("朗读时，汉字按所在词语的读音来读，数字、日期和百分数按中文的说法来读，"
                       "英文单词按英文来读。\n\n"
                       "如果某个字读错了，可以在文本里直接写上它的拼音来纠正：拼音后面用数字"
                       "1、2、3、4标出声调，轻声用5。\n\n"
                       "例如：把“银行”写成“yin2hang2”，把“重庆”写成“chong2qing4”，"
                       "就会照所写的拼音来读。"),
                    tr("帮助"));
}

void VoicePage::reportFailure(const QString &reason)
{
    ui::showMessage(window(), tr("测试语音未能朗读：%1").arg(reason), tr("设置"));
}

} // namespace settings
