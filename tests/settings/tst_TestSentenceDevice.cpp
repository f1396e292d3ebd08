#include "EspeakBackend.h"
#include "FakeDialogs.h"
#include "ReadingController.h"
#include "SettingsDialog.h"
#include "TabHeader.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "VoiceFactory.h"
#include "VoicePage.h"

#include <QLineEdit>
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

private:
    testsupport::EspeakBackend m_backend;
};

void tst_TestSentenceDevice::testSentenceWhileMainReads()
{
    TS_REQUIRE_DEVICE(!qEnvironmentVariableIsEmpty("PULSE_SERVER"),
                      u"no audio server (PULSE_SERVER is not set)"_qs);
    {
        const auto probe = speech::VoiceFactory::instance().createVoice();
        TS_REQUIRE_DEVICE(probe != nullptr, u"no speech engine"_qs);
        TS_REQUIRE_DEVICE(probe->audioOutputs().count() > 0, u"no audio output"_qs);
    }

    testsupport::FakeDialogs dialogs;
    QWidget mainWindow;
    auto *text = new ui::TextArea(&mainWindow);
    mainWindow.resize(400, 300);
    mainWindow.show();
    ReadingController mainVoice;
    QObject::connect(&mainVoice, &ReadingController::wordSpoken, text,
                     &ui::TextArea::showSpokenWord);
    text->setText(QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs)).left(2000));

    SettingsDialog dialog(mainVoice, *text, &mainWindow);
    dialog.openWindowModal();
    QTest::mouseClick(dialog.voiceTab, Qt::LeftButton, {}, QPoint(5, 5));
    dialog.voicePage->testSentence->setText(u"欢迎测试"_qs);

    int selections = 0;
    connect(text, &ui::TextArea::spokenWordChanged, this, [&] { ++selections; });
    int ticksWhileDisabled = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, this, [&] {
        if (!dialog.isEnabled())
            ++ticksWhileDisabled;
    });
    ticker.start();

    mainVoice.read(text->text());
    QTRY_VERIFY_WITH_TIMEOUT(selections > 0, 20000); // the main reading is under way
    const int selectionsBefore = selections;
    QTest::mouseClick(dialog.voicePage->testButton, Qt::LeftButton);

    QVERIFY2(ticksWhileDisabled > 0, "the event loop stood still while the sentence was spoken");
    QCOMPARE(dialogs.messages.size(), 0);
    QVERIFY(dialog.isEnabled());
    // The main voice is still reading (or has read on) after the sentence.
    QTRY_VERIFY_WITH_TIMEOUT(selections > selectionsBefore, 20000);
    mainVoice.stop();
    QCOMPARE(mainVoice.lastError().reason, speech::ErrorReason::None);
}

QTEST_MAIN(tst_TestSentenceDevice)
#include "tst_TestSentenceDevice.moc"
