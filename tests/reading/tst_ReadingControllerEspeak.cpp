#include "EspeakBackend.h"
#include "ReadingController.h"
#include "TestSupport.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QtTest>

// The reading over the real espeak-ng voice: what the main window sees while it reads.
class tst_ReadingControllerEspeak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingReportsStateAndWords();

private:
    testsupport::EspeakBackend m_backend;
};

void tst_ReadingControllerEspeak::readingReportsStateAndWords()
{
    TS_REQUIRE_DEVICE(!QMediaDevices::audioOutputs().isEmpty(),
                      u"no audio output (PulseAudio test server)"_qs);
    ReadingController voice;
    QSignalSpy words(&voice, &ReadingController::wordSpoken);
    voice.setRate(10);
    QCOMPARE(voice.rate(), 10);

    const QString spoken = u"今𠴲天\r\n天气很好"_qs;
    voice.read(spoken);
    QTRY_COMPARE(voice.state(), ReadingState::Reading);
    QTRY_VERIFY(!words.isEmpty());
    QCOMPARE(words.at(0), (QVariantList {0, 1}));
    // The last word: 很好 (a word of the Mandarin front end), after a character outside the
    // BMP and a CR LF.
    QTRY_COMPARE_WITH_TIMEOUT(words.last(), (QVariantList {int(spoken.size()) - 2, 2}), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(voice.state(), ReadingState::Idle, 10000);
    QVERIFY(!voice.lastError().isError());

    // Stop in the middle of a reading: idle at once.
    voice.read(spoken.repeated(20));
    QTRY_COMPARE(voice.state(), ReadingState::Reading);
    voice.pause();
    QCOMPARE(voice.state(), ReadingState::Paused);
    voice.stop();
    QCOMPARE(voice.state(), ReadingState::Idle);
    voice.resume();
    QCOMPARE(voice.state(), ReadingState::Idle);
}

QTEST_MAIN(tst_ReadingControllerEspeak)
#include "tst_ReadingControllerEspeak.moc"
