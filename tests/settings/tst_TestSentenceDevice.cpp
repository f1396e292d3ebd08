#include "ClsSpVoice.h"
#include "FakeDialogs.h"
#include "RichTextBox.h"
#include "SpeechPlatform.h"
#include "TabHeader.h"
#include "TestSupport.h"
#include "VoicePage.h"
#include "frmSetup.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// "测试" with the real engine on the test audio server, while the main voice
// reads a long text: the sentence is spoken synchronously, yet timers, paints
// and the main reading go on, and nothing deadlocks.
class tst_TestSentenceDevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void testSentenceWhileMainReads();
};

void tst_TestSentenceDevice::testSentenceWhileMainReads()
{
    TS_REQUIRE_DEVICE(!qEnvironmentVariableIsEmpty("PULSE_SERVER"),
                      u"no audio server (PULSE_SERVER is not set)"_qs);
    {
        const auto probe = speech::SpeechPlatform::instance().createVoice();
        TS_REQUIRE_DEVICE(probe != nullptr, u"no speech engine"_qs);
        TS_REQUIRE_DEVICE(probe->GetAudioOutputs().Count() > 0, u"no audio output"_qs);
    }

    testsupport::FakeDialogs dialogs;
    QWidget mainWindow;
    auto *text = new ui::RichTextBox(&mainWindow);
    mainWindow.resize(400, 300);
    mainWindow.show();
    ClsSpVoice mainVoice;
    mainVoice.SetTextboxCtl(text);
    text->SetText(QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs)).left(2000));

    frmSetup dialog(mainVoice, *text, &mainWindow);
    dialog.Open();
    QTest::mouseClick(dialog.Frame4, Qt::LeftButton, {}, QPoint(5, 5));
    dialog.Frame5->Text3->setText(u"欢迎测试"_qs);

    int selections = 0;
    connect(text->editor(), &QPlainTextEdit::selectionChanged, this, [&] { ++selections; });
    int ticksWhileDisabled = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, this, [&] {
        if (!dialog.isEnabled())
            ++ticksWhileDisabled;
    });
    ticker.start();

    mainVoice.SpeskText(1, text->Text());
    QTRY_VERIFY_WITH_TIMEOUT(selections > 0, 20000); // the main reading is under way
    const int selectionsBefore = selections;
    QTest::mouseClick(dialog.Frame5->Command1, Qt::LeftButton);

    QVERIFY2(ticksWhileDisabled > 0, "the event loop stood still while the sentence was spoken");
    QCOMPARE(dialogs.messages.size(), 0);
    QVERIFY(dialog.isEnabled());
    // The main voice is still reading (or has read on) after the sentence.
    QTRY_VERIFY_WITH_TIMEOUT(selections > selectionsBefore, 20000);
    mainVoice.SpeskText(2, QString());
    QCOMPARE(mainVoice.lastError().reason, speech::ErrorReason::None);
}

QTEST_MAIN(tst_TestSentenceDevice)
#include "tst_TestSentenceDevice.moc"
