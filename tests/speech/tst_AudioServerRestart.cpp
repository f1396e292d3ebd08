#include "EspeakVoice.h"
#include "SpeechRecorder.h"
#include "StreamRecording.h"
#include "TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace speech;
using testsupport::StreamRecording;

namespace {

const QString kText = u"天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。"_qs;

bool serverAnswers()
{
    QProcess pactl;
    pactl.start(u"pactl"_qs, {u"info"_qs});
    return pactl.waitForFinished(2000) && pactl.exitStatus() == QProcess::NormalExit
        && pactl.exitCode() == 0;
}

bool pactl(const QStringList &arguments)
{
    QProcess process;
    process.start(u"pactl"_qs, arguments);
    return process.waitForFinished(5000) && process.exitCode() == 0;
}

// A PulseAudio server of this test's own, with a null sink "test", that the test can kill
// and start again on the same socket, as a desktop's sound server goes and comes back.
class PrivateServer
{
public:
    PrivateServer()
    {
        for (const char *sub : {"runtime", "pulse"})
            QDir(m_dir.path()).mkdir(QString::fromUtf8(sub));
        QFile::setPermissions(m_dir.filePath(u"runtime"_qs),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(m_dir.filePath(u"pulse"_qs),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath(u"runtime"_qs)));
        qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(m_dir.filePath(u"pulse"_qs)));
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket()));
    }
    ~PrivateServer() { stop(); }

    QString socket() const { return m_dir.filePath(u"pulse.sock"_qs); }

    bool start()
    {
        // Not realtime: a loaded machine must not see the server killed for the CPU time of
        // a realtime thread.
        m_server.start(u"pulseaudio"_qs,
                       {u"--daemonize=no"_qs, u"--exit-idle-time=-1"_qs, u"-n"_qs,
                        u"--disallow-exit"_qs, u"--realtime=no"_qs, u"--high-priority=no"_qs,
                        u"--log-target=file:"_qs + m_dir.filePath(u"pulse.log"_qs),
                        u"--load=module-null-sink sink_name=test rate=22050 channels=1"_qs,
                        u"--load=module-native-protocol-unix socket="_qs + socket()
                            + u" auth-anonymous=1"_qs});
        if (!m_server.waitForStarted(5000))
            return false;
        for (int i = 0; i < 200; ++i) {
            if (serverAnswers())
                return pactl({u"set-default-sink"_qs, u"test"_qs});
            QTest::qWait(25);
        }
        return false;
    }
    // What to say when the server is not there: whether it still runs, and its log's end.
    QString state() const
    {
        QFile log(m_dir.filePath(u"pulse.log"_qs));
        const QByteArray tail = log.open(QIODevice::ReadOnly) ? log.readAll().right(2000) : "";
        const QString how = m_server.state() == QProcess::Running
            ? u"running"_qs
            : u"ended (status %1, code %2)"_qs.arg(int(m_server.exitStatus()))
                  .arg(m_server.exitCode());
        return u"the test server is %1; its log ends: %2"_qs.arg(how, QString::fromUtf8(tail));
    }
    // A server that hangs: it holds its clients' connections and answers nothing.
    void freeze(bool frozen) { ::kill(pid_t(m_server.processId()), frozen ? SIGSTOP : SIGCONT); }
    // As a crash: no goodbye to the clients.
    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill();
        m_server.waitForFinished(5000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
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
    void cleanupTestCase();
    void firstReadAfterTheServerReturnsIsHeard_data();
    void firstReadAfterTheServerReturnsIsHeard();
    void followsTheDefaultOutput();
    void aHungServerEndsTheReadingWithAnError();

private:
    std::unique_ptr<PrivateServer> m_server;
};

void tst_AudioServerRestart::initTestCase()
{
    for (const QString &program : {u"pulseaudio"_qs, u"pactl"_qs, u"parec"_qs})
        TS_REQUIRE_DEVICE(!QStandardPaths::findExecutable(program).isEmpty(),
                          program + u" (pulseaudio, pulseaudio-utils) is not installed"_qs);
    m_server = std::make_unique<PrivateServer>();
    TS_REQUIRE_DEVICE(m_server->start(), u"a private PulseAudio server did not start"_qs);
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
    QVERIFY2(voice.enqueue(kText.repeated(10)), qPrintable(voice.errorString()));
    QTRY_VERIFY(!recorder.words.isEmpty());

    // The server dies mid-reading: the reading ends with a message, not silently or hung.
    m_server->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.errors.isEmpty(), 10000);
    QCOMPARE(voice.errorReason(), ErrorReason::Playback);
    QTRY_VERIFY(!voice.isSpeaking());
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
    QVERIFY2(voice.enqueue(kText.repeated(10)),
             qPrintable(voice.errorString() + u"; "_qs + m_server->state()));
    QTRY_VERIFY(!recorder.words.isEmpty());
    m_server->freeze(true);
    const auto thaw = qScopeGuard([this] { m_server->freeze(false); });
    const qsizetype words = recorder.words.size();
    QTRY_VERIFY_WITH_TIMEOUT(!recorder.errors.isEmpty(), 10000);
    QCOMPARE(voice.errorReason(), ErrorReason::Playback);
    QCOMPARE(recorder.count(u"end"_qs), 1);
    // What was not heard is not highlighted: at most what the server held when it stopped.
    QVERIFY2(recorder.words.size() <= words + 3,
             qPrintable(u"%1 words, then %2"_qs.arg(words).arg(recorder.words.size())));
}

QTEST_GUILESS_MAIN(tst_AudioServerRestart)
#include "tst_AudioServerRestart.moc"
