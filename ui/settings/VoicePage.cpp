#include "VoicePage.h"

#include "ClsSpVoice.h"
#include "Dialogs.h"
#include "SetupControls.h"
#include "TestVoice.h"
#include "Twips.h"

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

VoicePage::VoicePage(ClsSpVoice &mainVoice, TestVoice &testVoice, QWidget *parent)
    : QGroupBox(parent)
    , m_mainVoice(mainVoice)
    , m_testVoice(testVoice)
{
    Text7 = makeLabelBox(QStringLiteral("100"), this);
    Text7->setFont(songFont(10.5));
    Text6 = makeLabelBox(QStringLiteral("中速"), this);
    Text5 = makeLabelBox(QStringLiteral("音量"), this);
    Text4 = makeLabelBox(QStringLiteral("语速"), this);
    Text3 = new QLineEdit(QStringLiteral("欢迎进行岚竹听书测试"), this);
    Text3->setAlignment(Qt::AlignCenter);
    Text3->setFont(songFont(10.5));
    Command2 = makeButton(QStringLiteral("帮助"), this);
    HScroll2 = makeScrollBar(0, 100, 15, 100, this);
    HScroll1 = makeScrollBar(-10, 10, 3, 0, this);
    Command1 = makeButton(QStringLiteral("测试"), this);

    ui::placeTwips(Text7, 4500, 1140, 555, 240);
    ui::placeTwips(Text6, 4500, 600, 555, 240);
    ui::placeTwips(Text5, 240, 1140, 495, 240);
    ui::placeTwips(Text4, 240, 660, 495, 240);
    ui::placeTwips(Text3, 540, 1560, 4155, 315);
    ui::placeTwips(Command2, 1920, 2100, 1215, 375);
    ui::placeTwips(HScroll2, 840, 1080, 3555, 255);
    ui::placeTwips(HScroll1, 840, 600, 3555, 255);
    ui::placeTwips(Command1, 3300, 2100, 1215, 375);
    stackTopmostFirst({Text7, Text6, Text5, Text4, Text3, Command2, HScroll2, HScroll1, Command1});

    // Connected after the design values are set, so that only later changes run them.
    connect(HScroll1, &QScrollBar::valueChanged, this, &VoicePage::HScroll1_Change);
    connect(HScroll2, &QScrollBar::valueChanged, this, &VoicePage::HScroll2_Change);
    connect(Command1, &QPushButton::clicked, this, &VoicePage::Command1_Click);
    connect(&m_testVoice, &TestVoice::errorOccurred, this,
            [this](const speech::SpeechError &error) { testVoiceFailed(error.message); });
}

QString VoicePage::rateWord(int rate)
{
    static const std::array<QString, 5> words {
        QStringLiteral("最慢速"), QStringLiteral("慢速"),   QStringLiteral("中速"),
        QStringLiteral("快速"),   QStringLiteral("最快速"),
    };
    // C++ division truncates toward zero, as the table's rows are cut.
    const int q = qBound(-2, rate / 4, 2);
    return words[std::size_t(q + 2)];
}

void VoicePage::InitFromMainVoice()
{
    HScroll1->setValue(m_mainVoice.GetSpeed());
    HScroll2->setValue(m_mainVoice.GetVolume());
}

void VoicePage::HScroll1_Change()
{
    const int rate = HScroll1->value();
    Text6->setText(rateWord(rate));
    m_mainVoice.SetSpeed(qint16(rate));
    m_testVoice.get().SetRate(rate);
}

void VoicePage::HScroll2_Change()
{
    const int volume = HScroll2->value();
    Text7->setText(QString::number(volume));
    m_mainVoice.SetVolume(qint16(volume));
    m_testVoice.get().SetVolume(volume);
}

void VoicePage::Command1_Click()
{
    // Failures are told once the dialog takes input again: a message box
    // over a disabled dialog would be disabled with it.
    std::optional<QString> failure = speakHoldingInput(Text3->text());
    if (!failure)
        failure = std::exchange(m_heldFailure, std::nullopt);
    if (failure)
        reportFailure(*failure);
}

std::optional<QString> VoicePage::speakHoldingInput(const QString &text)
{
    // A synchronous Speak keeps the event loop running (so every window keeps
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
    speech::ISpeechVoice &voice = m_testVoice.get();
    if (!voice.Speak(text, speech::SVSFDefault))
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

void VoicePage::reportFailure(const QString &reason)
{
    ui::MsgBox(window(), QStringLiteral("测试语音未能朗读：%1").arg(reason),
               QStringLiteral("设置"));
}

} // namespace settings
