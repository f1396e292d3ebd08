// The media keys with the real engine, heard on the test server's null sink:
// Play is heard, Pause falls silent, Next goes on at the next sentence.
#include "EspeakBackend.h"
#include "FakeDialogs.h"
#include "MainWindow.h"
#include "MprisService.h"
#include "ReaderCommands.h"
#include "ReadingController.h"
#include "SessionBus.h"
#include "StreamRecording.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QtTest>

using desktop::MprisService;

namespace {

// Upper bound for the waits on the real engine. They poll and end as soon as their condition
// holds, so only a failing run takes this long.
constexpr int kSpeechTimeoutMs = 30000;
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Three sentences. The second begins at offset 36 and the third at 64, and the test looks both up
// by their opening characters, so those openings must stay unique in the text.
const QString kText = u"今天天气很好，阳光照在湖面上，我们沿着小路慢慢地走到公园的另一边去看花。"
                      "第二句话从这里开始，它也说得比较长，好让按键有时间到达。"
                      "第三句话很短。"_qs;

} // namespace

// One window and one reading carry the whole sequence, so each step starts from the state the
// previous one left.
class tst_MediaKeysEspeak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        TS_REQUIRE_DEVICE(!QMediaDevices::audioOutputs().isEmpty(),
                          u"no audio output (PulseAudio test server)"_qs);
        TS_REQUIRE_DEVICE(testsupport::hasSessionBus(),
                          u"no D-Bus session bus (run under dbus-run-session)"_qs);
        TS_REQUIRE_DEVICE(!qEnvironmentVariableIsEmpty("TINGSHU_TEST_SINK_MONITOR"),
                          u"no test sink to record (scripts/with-devices.sh)"_qs);
    }
    void playPauseNext();
};

void tst_MediaKeysEspeak::playPauseNext()
{
    testsupport::EspeakBackend espeak;
    testsupport::FakeDialogs dialogs;
    MainWindow window;
    window.show();
    testsupport::controls(window).textArea->setText(kText);
    // Offsets of the spoken words in the order they arrive. It is emptied before a key whose
    // effect is to be measured, so that first() tells where the reading went on.
    QList<int> heard;
    connect(&window.reading(), &ReadingController::wordSpoken, &window,
            [&heard](int offset, int) { heard << offset; });
    testsupport::BusClient client;
    // A call sent before the window owns the service name would find no receiver. The wait also
    // keeps this process's event loop running.
    QVERIFY(QTest::qWaitFor([&] {
        return client.callBus(u"NameHasOwner"_qs, {MprisService::kServiceName})
            .arguments()
            .value(0)
            .toBool();
    }));
    // Returns the reply's type: ReplyMessage means the call was carried out, where a D-Bus error
    // would give ErrorMessage.
    const auto send = [&](const QString &method) {
        return client.call(MprisService::kServiceName, MprisService::kObjectPath, kPlayer, method)
            .type();
    };

    // The recording and the test share this clock, so a time taken here can be passed to level()
    // as the bound of a stretch of sound.
    QElapsedTimer clock;
    clock.start();
    testsupport::StreamRecording recording(qEnvironmentVariable("TINGSHU_TEST_SINK_MONITOR"),
                                           clock);
    // Recording has to run before Play is sent, or the start of the speech would be missed.
    QVERIFY(recording.parec.waitForStarted(5000));
    QCOMPARE(send(u"Play"_qs), QDBusMessage::ReplyMessage);
    QTRY_VERIFY2_WITH_TIMEOUT(recording.level(0, clock.elapsed() + 1).first > 300,
                              "Play was not heard", kSpeechTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), kSpeechTimeoutMs);

    QCOMPARE(send(u"Pause"_qs), QDBusMessage::ReplyMessage);
    // Taken after the reply, so the silence is measured from a moment when the pause had already
    // been handled.
    const qint64 pausedAt = clock.elapsed();
    QCOMPARE(window.reading().state(), ReadingState::Paused);
    // Two seconds, of which the first is left out below, leave about one second of recording to
    // judge.
    QTest::qWait(2000);
    recording.drainBefore(clock.elapsed());
    // The device's look-ahead may still sound; after a second nothing does.
    const auto [peak, rms] = recording.level(pausedAt + 1000, clock.elapsed());
    QVERIFY2(peak < 100, qPrintable(u"sound while paused: peak %1, RMS %2"_qs.arg(peak).arg(rms)));

    // Next, paused: held at the next sentence, heard from there once resumed.
    const int second = int(kText.indexOf(u"第二句"_qs));
    // The key moves the marked word to offset 36 without starting the speech.
    QCOMPARE(send(u"Next"_qs), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(window.reading().state(), ReadingState::Paused);
    QCOMPARE(testsupport::controls(window).textArea->spokenWordStart(), second);
    heard.clear();
    QCOMPARE(send(u"Play"_qs), QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), kSpeechTimeoutMs);
    // The first word reported need not be the sentence's very first character: 36 to 38 pass,
    // while going on in the first sentence or further into the second fails.
    QVERIFY2(
        heard.first() >= second && heard.first() < second + 3,
        qPrintable(
            u"went on at %1, the next sentence starts at %2"_qs.arg(heard.first()).arg(second)));
    // The mark in the text area must follow the same words that the signal reports.
    QCOMPARE(testsupport::controls(window).textArea->spokenWordStart(), heard.last());

    // Next while reading: on at the third sentence.
    const int third = int(kText.indexOf(u"第三句"_qs));
    // Words of the second sentence are dropped here. They lie below 64 and would fail the check on
    // the first offset.
    heard.clear();
    QCOMPARE(send(u"Next"_qs), QDBusMessage::ReplyMessage);
    QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), kSpeechTimeoutMs);
    QVERIFY2(
        heard.first() >= third && heard.first() < third + 3,
        qPrintable(
            u"went on at %1, the third sentence starts at %2"_qs.arg(heard.first()).arg(third)));
    // The state is compared without waiting, so Stop must have taken effect by the time its reply
    // arrives.
    QCOMPARE(send(u"Stop"_qs), QDBusMessage::ReplyMessage);
    QCOMPARE(window.reading().state(), ReadingState::Idle);
}

QTEST_MAIN(tst_MediaKeysEspeak)
#include "tst_MediaKeysEspeak.moc"
