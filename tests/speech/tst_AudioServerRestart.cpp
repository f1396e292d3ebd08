#include "EspeakVoice.h"
#include "PrivateSoundServer.h"
#include "SpeechRecorder.h"
#include "StreamRecording.h"
#include "TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace speech;
using testsupport::pactl;
using testsupport::PrivateSoundServer;
using testsupport::StreamRecording;

namespace {

const QString kText = u"天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。"_qs;

// How each failure of a voice was told: the voice's state when it came, and whether the voice
// still had anything to say. The first one is held for a while in an event loop of its own, as
// a message box holds it, so that whatever the voice would still do meanwhile shows.
struct FailureWatch
{
    struct Failure
    {
        State state;
        bool speaking;
        ErrorReason reason;
    };

    explicit FailureWatch(EspeakVoice &voice)
    {
        QObject::connect(&voice, &Voice::errorOccurred, &context,
                         [this, &voice](ErrorReason reason, const QString &) {
                             failures.append({voice.state(), voice.isSpeaking(), reason});
                             if (failures.size() > 1)
                                 return;
                             QEventLoop box;
                             QTimer::singleShot(1500, &box, &QEventLoop::quit);
                             box.exec();
                         });
    }

    // What is wrong with the failures told, or nothing: one, of Playback, once everything
    // had settled.
    QString fault() const
    {
        if (failures.size() != 1)
            return u"%1 failures told"_qs.arg(failures.size());
        const Failure &f = failures.first();
        if (f.reason != ErrorReason::Playback)
            return u"reason %1"_qs.arg(int(f.reason));
        if (f.state != State::Error || f.speaking)
            return u"told before the voice settled"_qs;
        return {};
    }

    QObject context;
    QList<Failure> failures;
};

// Counts the turns of the caller's event loop: a timer that stops ticking shows a caller held
// up in a call of the voice.
struct LoopTicks
{
    LoopTicks()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
        timer.start(50);
    }
    QTimer timer;
    int ticks = 0;
};

// The loudest sample recorded so far.
int peak(const StreamRecording &recording)
{
    return recording.level(0, std::numeric_limits<qint64>::max()).first;
}

} // namespace

// The espeak-ng voice when the sound server goes away and comes back, or the default output
// changes: each reading plays on the server and output that are there now.
class tst_AudioServerRestart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void firstReadAfterTheServerReturnsIsHeard_data();
    void firstReadAfterTheServerReturnsIsHeard();
    void followsTheDefaultOutput();
    void aHungServerEndsTheReadingWithAnError();
    void aServerHungBeforeTheReadingIsGivenUp();
    void aSuspendedOutputResumesTheReading();

private:
    std::unique_ptr<PrivateSoundServer> m_server;
};

void tst_AudioServerRestart::initTestCase()
{
    for (const QString &program : {u"pulseaudio"_qs, u"pactl"_qs, u"parec"_qs})
        TS_REQUIRE_DEVICE(!QStandardPaths::findExecutable(program).isEmpty(),
                          program + u" (pulseaudio, pulseaudio-utils) is not installed"_qs);
    m_server = std::make_unique<PrivateSoundServer>();
    TS_REQUIRE_DEVICE(m_server->start(), u"a private PulseAudio server did not start"_qs);
}

void tst_AudioServerRestart::init()
{
    // A case that failed with the server down leaves the next one a server.
    if (!m_server->isRunning())
        QVERIFY2(m_server->start(), qPrintable(m_server->state()));
}

void tst_AudioServerRestart::cleanupTestCase()
{
    m_server.reset();
}

void tst_AudioServerRestart::firstReadAfterTheServerReturnsIsHeard_data()
{
    QTest::addColumn<int>("downMs");
    QTest::newRow("back at once") << 0;
    // Longer than the one retry Qt Multimedia's own connection makes.
    QTest::newRow("back after four seconds") << 4000;
}

void tst_AudioServerRestart::firstReadAfterTheServerReturnsIsHeard()
{
    QFETCH(int, downMs);

    EspeakVoice voice;
    voice.setRate(5);
    SpeechRecorder recorder(voice);
    FailureWatch watch(voice);
    QVERIFY2(voice.enqueue(kText.repeated(10)), qPrintable(voice.errorString()));
    // Queued behind it: it fails the same way, and is not told again.
    QVERIFY(voice.enqueue(kText));
    QTRY_VERIFY(!recorder.words.isEmpty());

    // The server dies mid-reading: the reading ends with a message, not silently or hung, and
    // only once, however long the message is up.
    m_server->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.errors.isEmpty(), 10000);
    QCOMPARE(voice.errorReason(), ErrorReason::Playback);
    QTRY_VERIFY(!voice.isSpeaking());
    QTest::qWait(500);
    QVERIFY2(watch.fault().isEmpty(), qPrintable(watch.fault()));
    QCOMPARE(recorder.errors.size(), 1);
    QCOMPARE(recorder.count(u"end"_qs), 1);
    // With no server a read fails at once, with a reason.
    QVERIFY(!voice.enqueue(kText));
    QCOMPARE(voice.errorReason(), ErrorReason::Playback);
    QVERIFY(!voice.isSpeaking());

    QTest::qWait(downMs);
    QVERIFY(m_server->start());
    QElapsedTimer clock;
    clock.start();
    StreamRecording recording(u"test.monitor"_qs, clock);
    QVERIFY(recording.parec.waitForStarted(5000));
    QVERIFY2(voice.enqueue(kText), qPrintable(voice.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(peak(recording) > 300, 10000);
    QVERIFY(voice.waitUntilDone(-1));
    QCOMPARE(voice.errorReason(), ErrorReason::None);
    QCOMPARE(recorder.count(u"end"_qs), 2);
}

void tst_AudioServerRestart::followsTheDefaultOutput()
{
    QVERIFY2(pactl({u"load-module"_qs, u"module-null-sink"_qs, u"sink_name=other"_qs,
                    u"rate=22050"_qs, u"channels=1"_qs}),
             qPrintable(m_server->state()));
    const auto backToTest = qScopeGuard([] { pactl({u"set-default-sink"_qs, u"test"_qs}); });

    EspeakVoice voice;
    voice.setRate(10);
    for (const QString &sink : {u"other"_qs, u"test"_qs}) {
        QVERIFY(pactl({u"set-default-sink"_qs, sink}));
        QElapsedTimer clock;
        clock.start();
        StreamRecording chosen(sink + u".monitor"_qs, clock);
        QVERIFY(chosen.parec.waitForStarted(5000));
        QVERIFY2(voice.enqueue(kText), qPrintable(voice.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(peak(chosen) > 300, 10000);
        QVERIFY(voice.waitUntilDone(-1));
    }
}

void tst_AudioServerRestart::aHungServerEndsTheReadingWithAnError()
{
    EspeakVoice voice;
    SpeechRecorder recorder(voice);
    FailureWatch watch(voice);
    QVERIFY2(voice.enqueue(kText.repeated(10)),
             qPrintable(voice.errorString() + u"; "_qs + m_server->state()));
    QTRY_VERIFY(!recorder.words.isEmpty());
    m_server->freeze(true);
    const auto thaw = qScopeGuard([this] { m_server->freeze(false); });
    const qsizetype words = recorder.words.size();
    LoopTicks loop;
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.errors.isEmpty(), 10000);
    QCOMPARE(voice.errorReason(), ErrorReason::Playback);
    QCOMPARE(recorder.count(u"end"_qs), 1);
    QVERIFY2(watch.fault().isEmpty(), qPrintable(watch.fault()));
    // The caller went on meanwhile: no call of the voice waited for the server.
    QVERIFY2(loop.ticks > 20, qPrintable(u"%1 ticks"_qs.arg(loop.ticks)));
    // What was not heard is not highlighted: at most what the server held when it stopped.
    QVERIFY2(recorder.words.size() <= words + 3,
             qPrintable(u"%1 words, then %2"_qs.arg(words).arg(recorder.words.size())));
}

void tst_AudioServerRestart::aServerHungBeforeTheReadingIsGivenUp()
{
    EspeakVoice voice;
    SpeechRecorder recorder(voice);
    FailureWatch watch(voice);
    m_server->freeze(true);
    const auto thaw = qScopeGuard([this] { m_server->freeze(false); });
    LoopTicks loop;
    // The server takes the connection but answers nothing: say() cannot know, and returns.
    QVERIFY2(voice.say(kText), qPrintable(voice.errorString()));
    QVERIFY(voice.isSpeaking());
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.errors.isEmpty(), 15000);
    QVERIFY2(watch.fault().isEmpty(), qPrintable(watch.fault()));
    QVERIFY(recorder.words.isEmpty());
    QVERIFY2(loop.ticks > 20, qPrintable(u"%1 ticks"_qs.arg(loop.ticks)));
    // Nor does listing the outputs wait for it for good.
    QVERIFY(voice.audioOutputs().isEmpty());

    // Once the server answers again, so does the voice.
    m_server->freeze(false);
    QElapsedTimer clock;
    clock.start();
    StreamRecording recording(u"test.monitor"_qs, clock);
    QVERIFY(recording.parec.waitForStarted(5000));
    voice.setRate(10);
    QVERIFY2(sayAndWait(voice, kText), qPrintable(voice.errorString()));
    QVERIFY(peak(recording) > 300);
}

void tst_AudioServerRestart::aSuspendedOutputResumesTheReading()
{
    EspeakVoice voice;
    SpeechRecorder recorder(voice);
    const QString text = kText.repeated(4);
    QVERIFY2(voice.say(text), qPrintable(voice.errorString() + u"; "_qs + m_server->state()));
    QTRY_VERIFY(recorder.words.size() >= 2);

    // The output stops for longer than a device's hiccup, and comes back.
    QVERIFY(pactl({u"suspend-sink"_qs, u"test"_qs, u"1"_qs}));
    const auto wake = qScopeGuard([] { pactl({u"suspend-sink"_qs, u"test"_qs, u"0"_qs}); });
    QTest::qWait(500); // what the server held is played out
    const qsizetype words = recorder.words.size();
    QTest::qWait(5000);
    QVERIFY2(recorder.errors.isEmpty(), qPrintable(recorder.errors.join(u' ')));
    QCOMPARE(voice.state(), State::Speaking);
    // Nothing was heard meanwhile, so nothing was highlighted.
    QVERIFY2(recorder.words.size() <= words + 1,
             qPrintable(u"%1 words, then %2"_qs.arg(words).arg(recorder.words.size())));

    // The reading goes on where it was, to its end: every word once.
    QVERIFY(pactl({u"suspend-sink"_qs, u"test"_qs, u"0"_qs}));
    voice.setRate(10);
    QVERIFY(voice.waitUntilDone(60000));
    QVERIFY2(recorder.errors.isEmpty(), qPrintable(recorder.errors.join(u' ')));
    QCOMPARE(voice.state(), State::Ready);
    const QString fault = recorder.wordOrderFault(text);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(recorder.spoken(text).join(QString()), QString(text).remove(u'，').remove(u'。'));
}

QTEST_GUILESS_MAIN(tst_AudioServerRestart)
#include "tst_AudioServerRestart.moc"
