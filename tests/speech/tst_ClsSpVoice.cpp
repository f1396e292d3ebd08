/*
 * Runs a ClsSpVoice on top of a FakePlatform and checks what comes out: the calls in the
 * platform's log, the state of three buttons, the token lists and the reported errors. The
 * table-driven tests take their rows from the matching _data function and run once per row, with a
 * new platform and wrapper each time. In each test the platform is declared before the wrapper, so
 * it is there when the wrapper is constructed and is destroyed after it.
 */
#include "ClsSpVoice.h"
#include "FakeSpeech.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace speech;
using speech::fake::FakePlatform;

// The wrapper's own logic, against the scripted fake platform.
class tst_ClsSpVoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void speakingState_data();
    void speakingState();
    void tokenLists_data();
    void tokenLists();
    void setLanguageg();
    void failedSpeakIsReported();
};

void tst_ClsSpVoice::commands_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("1 speaks asynchronously")
        << 1 << u"今天天气很好"_qs << QStringList {u"Speak(1):今天天气很好"_qs};
    // The text given with status 2 must not reach the voice: the logged call has nothing after its
    // colon.
    QTest::newRow("2 purges with no text") << 2 << u"ignored"_qs << QStringList {u"Speak(2):"_qs};
    QTest::newRow("3 pauses") << 3 << QString() << QStringList {u"Pause"_qs};
    QTest::newRow("4 resumes") << 4 << QString() << QStringList {u"Resume"_qs};
    // Statuses outside 1 to 4 must leave the log empty and, as commands() checks for each row, set
    // no error either.
    QTest::newRow("0 does nothing") << 0 << u"x"_qs << QStringList {};
    QTest::newRow("5 does nothing") << 5 << u"x"_qs << QStringList {};
    QTest::newRow("-1 does nothing") << -1 << u"x"_qs << QStringList {};
}

void tst_ClsSpVoice::commands()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    FakePlatform platform;
    ClsSpVoice voice;
    // Drops whatever construction logged, so the comparison sees only the calls SpeskText makes.
    platform.log.clear();
    voice.SpeskText(status, text);
    QCOMPARE(platform.log, expected);
    QVERIFY(!voice.lastError().isError());
}

// Both enabled states follow speaking alone and the caption follows paused alone. The last row
// separates the two: paused without speaking disables both buttons yet still shows 恢复.
void tst_ClsSpVoice::speakingState_data()
{
    QTest::addColumn<bool>("speaking");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("cmd2Enabled");
    QTest::addColumn<bool>("cmd3Enabled");
    QTest::addColumn<QString>("cmd3Text");

    QTest::newRow("idle") << false << false << false << false << u"暂停"_qs;
    QTest::newRow("speaking") << true << false << true << true << u"暂停"_qs;
    QTest::newRow("paused") << true << true << true << true << u"恢复"_qs;
    QTest::newRow("paused, not speaking") << false << true << false << false << u"恢复"_qs;
}

void tst_ClsSpVoice::speakingState()
{
    QFETCH(bool, speaking);
    QFETCH(bool, paused);
    QFETCH(bool, cmd2Enabled);
    QFETCH(bool, cmd3Enabled);
    QFETCH(QString, cmd3Text);

    FakePlatform platform;
    ClsSpVoice voice;
    QPushButton read, stop, pause;
    // The buttons start in the opposite of their expected state, so a SetSpeakingState that left
    // one untouched would fail the test.
    read.setEnabled(false);
    stop.setEnabled(!cmd2Enabled);
    pause.setEnabled(!cmd3Enabled);
    voice.SetCmdboxCtl(&read, &stop, &pause);

    voice.SetSpeakingState(speaking, paused);
    QVERIFY(read.isEnabled());
    QCOMPARE(stop.isEnabled(), cmd2Enabled);
    QCOMPARE(pause.isEnabled(), cmd3Enabled);
    QCOMPARE(pause.text(), cmd3Text);
}

void tst_ClsSpVoice::tokenLists_data()
{
    QTest::addColumn<QList<SpObjectToken>>("voices");
    QTest::addColumn<QList<SpObjectToken>>("outputs");
    QTest::addColumn<QString>("languages");
    QTest::addColumn<QString>("audioOutputs");

    const SpObjectToken a {u"a"_qs, u"普通话"_qs}, b {u"b"_qs, u"English"_qs};
    const SpObjectToken out1 {u"o1"_qs, u"Speakers"_qs}, out2 {u"o2"_qs, u"Headphones"_qs};
    // Each description is quoted and followed by a semicolon, the last one included.
    QTest::newRow("one voice, one output")
        << QList {a} << QList {out1} << u"\"普通话\";"_qs << u"\"Speakers\";"_qs;
    QTest::newRow("two voices, two outputs")
        << QList {a, b} << QList {out1, out2} << u"\"普通话\";\"English\";"_qs
        << u"\"Speakers\";\"Headphones\";"_qs;
    QTest::newRow("no voice") << QList<SpObjectToken> {} << QList {out1} << QString()
                              << u"\"Speakers\";"_qs;
    // Two voices exist here, yet the language list is empty too, because there is no output to
    // play them on.
    QTest::newRow("no audio output lists no voice")
        << QList {a, b} << QList<SpObjectToken> {} << QString() << QString();
}

void tst_ClsSpVoice::tokenLists()
{
    QFETCH(QList<SpObjectToken>, voices);
    QFETCH(QList<SpObjectToken>, outputs);
    QFETCH(QString, languages);
    QFETCH(QString, audioOutputs);

    FakePlatform platform(voices, outputs);
    ClsSpVoice voice;
    QCOMPARE(voice.Languageg(), languages);
    QCOMPARE(voice.AudioOutput(), audioOutputs);
}

void tst_ClsSpVoice::setLanguageg()
{
    FakePlatform platform({{u"a"_qs, u"A"_qs}, {u"b"_qs, u"B"_qs}});
    ClsSpVoice voice;
    QSignalSpy errors(&voice, &ClsSpVoice::errorOccurred);

    // The index counts from zero: with two voices, 1 selects b, and 2 is one past the end, which
    // must make no platform call.
    platform.log.clear();
    voice.SetLanguageg(1);
    QCOMPARE(platform.log, QStringList {u"SetVoice(b)"_qs});
    QCOMPARE(errors.count(), 0);

    platform.log.clear();
    voice.SetLanguageg(2);
    QVERIFY(platform.log.isEmpty());
    // The test runs no event loop before reading the count, so the signal has to be emitted before
    // SetLanguageg returns.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(voice.lastError().reason, ErrorReason::Configuration);
}

void tst_ClsSpVoice::failedSpeakIsReported()
{
    FakePlatform platform;
    ClsSpVoice voice;
    QSignalSpy errors(&voice, &ClsSpVoice::errorOccurred);
    // Armed before SpeskText, as it applies to the next speak; first() needs the voice list to be
    // non-empty by now.
    platform.voices.first()->failNextSpeak({ErrorReason::Playback, u"no audio output"_qs});

    voice.SpeskText(1, u"你好"_qs);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(voice.lastError().reason, ErrorReason::Playback);
    QCOMPARE(voice.lastError().message, u"no audio output"_qs);
}

// QPushButton needs a QApplication, which this macro creates when built with Qt Widgets; the
// guiless variant would not do.
QTEST_MAIN(tst_ClsSpVoice)
#include "tst_ClsSpVoice.moc"
