/*
 * Stress-tests a reading with random command sequences, once for each row of a global data table:
 * the fake voice and the espeak voice. For each run init installs the matching voice factory, and
 * only then does randomSequences build its controller, which lives through all sequences of the
 * run. Each step is drawn from one seeded generator, noted in a list, carried out and followed by
 * a state check. The seed and that list go into the failure messages, so a failing sequence can be
 * read off and run again.
 */
#include "EspeakVoiceFactory.h"
#include "FakeVoice.h"
#include "ReadingController.h"
#include "StreamRecording.h"
#include "TestSupport.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace speech;
using speech::fake::FakeVoice;

namespace {

// 30 characters, of which 24 are ideographs and 6 are punctuation marks; the word count checked
// further down rests on this.
const QString kText = u"天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。寒来暑往，秋收冬藏。"_qs;

} // namespace

// Random sequences of what a user does to a reading (read, pause, resume, stop, rate and
// volume changes, audio export, waits), through ReadingController, against the fake and the
// real voice. After every sequence a Stop then Read must be heard, and the state must say
// what the voice is doing.
class tst_ReadingStorm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Global data: the test function runs once for each row added here.
    void initTestCase_data();
    // Runs before each row's test, early enough to choose the factory the controller will use.
    void init();
    void randomSequences();

private:
    bool real() const;
    // The state says whether the voice is held at a pause, where the test can see it (the fake).
    void verifyStateMatchesVoice(const ReadingController &reading, const QString &where);
    void verifyStopThenReadIsHeard(ReadingController &reading, const QString &where);

    // The factories are members because setInstance gets only their addresses, and they have to
    // stay alive for as long as a controller uses them.
    fake::FakeVoiceFactory m_fake;
    EspeakVoiceFactory m_espeak;
    QTemporaryDir m_dir;
};

void tst_ReadingStorm::initTestCase_data()
{
    QTest::addColumn<bool>("real");
    QTest::newRow("fake") << false;
    QTest::newRow("espeak") << true;
}

bool tst_ReadingStorm::real() const
{
    // Reads the row of the global table now running, so any method called during a test can ask.
    QFETCH_GLOBAL(bool, real);
    return real;
}

void tst_ReadingStorm::init()
{
    if (real()) {
        // The check on the real voice listens to what is played, so it needs both an output to
        // play on and parec to record with.
        TS_REQUIRE_DEVICE(!QMediaDevices::audioOutputs().isEmpty(),
                          u"no audio output (PulseAudio test server)"_qs);
        TS_REQUIRE_DEVICE(!QStandardPaths::findExecutable(u"parec"_qs).isEmpty(),
                          u"parec (pulseaudio-utils) is not installed"_qs);
        VoiceFactory::setInstance(&m_espeak);
    } else {
        // Set before any voice exists, so that it reaches the one the controller creates. The fake
        // then plays a text's events by itself, which the check below depends on: nothing here
        // emits words or an end by hand.
        m_fake.onCreate = [](FakeVoice &voice) {
            voice.setScriptFromText(true);
        };
        VoiceFactory::setInstance(&m_fake);
    }
}

void tst_ReadingStorm::verifyStateMatchesVoice(const ReadingController &reading,
                                               const QString &where)
{
    // Nothing to compare with for the real voice, nor while the fake has no voice or the first one
    // is gone.
    if (real() || m_fake.voices.isEmpty() || !m_fake.voices.first())
        return;
    const FakeVoice &voice = *m_fake.voices.first();
    // While a text is being spoken, Paused must mean held and nothing else. With no text the state
    // must be Idle even if the voice is still held, as after a pause with nothing to read.
    if (voice.speaking())
        QVERIFY2((reading.state() == ReadingState::Paused) == voice.paused(), qPrintable(where));
    else
        QVERIFY2(reading.state() == ReadingState::Idle, qPrintable(where));
}

void tst_ReadingStorm::verifyStopThenReadIsHeard(ReadingController &reading, const QString &where)
{
    reading.stop();
    // Checked without waiting: stop has to take effect before it returns.
    QVERIFY2(reading.state() == ReadingState::Idle, qPrintable(where));
    if (!real()) {
        FakeVoice &voice = *m_fake.voices.first();
        m_fake.log.clear();
        // The spies start after the stop, so its change to Idle is not in them. The state may
        // still be Idle just after the read, so the wait below also asks for a recorded change;
        // Idle alone could pass before anything was spoken.
        QSignalSpy states(&reading, &ReadingController::stateChanged);
        QSignalSpy words(&reading, &ReadingController::wordSpoken);
        reading.read(kText);
        // Looks at the last entry only, so other calls logged ahead of the text do no harm.
        QVERIFY2(m_fake.log.endsWith(u"say:"_qs + kText), qPrintable(where));
        // A pause left over from the sequence would keep the new text from being heard.
        QVERIFY2(!voice.paused(), qPrintable(where));
        // Spoken out: it was read, word by word, and is over.
        QTRY_VERIFY2(reading.state() == ReadingState::Idle && !states.isEmpty(), qPrintable(where));
        QVERIFY2(states.first().first().value<ReadingState>() == ReadingState::Reading,
                 qPrintable(where));
        // One word for each ideograph: 30 characters less 6 marks.
        QVERIFY2(words.count() == 24, qPrintable(where));
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // Records from before the read, so that the beginning of the speech is not missed.
    testsupport::StreamRecording recording(u"test.monitor"_qs, clock);
    QVERIFY(recording.parec.waitForStarted(5000));
    reading.read(kText);
    QVERIFY2(!reading.lastError().isError(), qPrintable(where + reading.lastError().message));
    QTRY_VERIFY2_WITH_TIMEOUT(recording.level(0, clock.elapsed() + 1).first > 300,
                              qPrintable(where + u": nothing heard"_qs), 5000);
    // The sound was heard, and the state must agree while the text is still running.
    QVERIFY2(reading.state() == ReadingState::Reading, qPrintable(where));
    // Ends the probe here, so that the next sequence does not begin in the middle of it.
    reading.stop();
}

void tst_ReadingStorm::randomSequences()
{
    const quint32 seed = testsupport::stormSeed();
    qInfo("storm seed %u (TINGSHU_STORM_SEED repeats it)", seed);
    // One generator serves all sequences. A draw added or moved anywhere changes every later step
    // that a given seed leads to.
    QRandomGenerator random(seed);
    // The real voice speaks in real time: fewer and shorter sequences keep the run modest.
    const int sequences = real() ? 8 : 60;
    const int steps = real() ? 10 : 16;

    // Shared by all sequences on purpose of the checks: what one leaves behind in the voice or
    // controller is carried into the next. The error spy likewise counts over the whole run.
    ReadingController reading;
    QSignalSpy errors(&reading, &ReadingController::errorOccurred);
    for (int s = 0; s < sequences; ++s) {
        QStringList done;
        for (int i = 0; i < steps; ++i) {
            // Draws 0 to 7. Read has two of the eight values, so a text is often there for the
            // other commands to act on.
            switch (random.bounded(8)) {
            case 0:
            case 1:
                done << u"read"_qs;
                // The upper bound is exclusive: 4 plus 0 to 25 gives 4 to 29 characters, never an
                // empty text and never the whole one.
                reading.read(kText.left(4 + random.bounded(int(kText.size()) - 4)));
                break;
            case 2:
                done << u"pause"_qs;
                reading.pause();
                break;
            case 3:
                done << u"resume"_qs;
                reading.resume();
                break;
            case 4:
                done << u"stop"_qs;
                reading.stop();
                break;
            case 5: {
                // The upper bound is exclusive here too, so rates run from -10 to 10, and volumes
                // below from 0 to 100.
                const int rate = random.bounded(-10, 11);
                done << u"rate %1"_qs.arg(rate);
                reading.setRate(rate);
                break;
            }
            case 6: {
                const int volume = random.bounded(101);
                done << u"volume %1"_qs.arg(volume);
                reading.setVolume(volume);
                break;
            }
            case 7:
                // One draw in three exports, the others wait. The export must succeed whatever the
                // reading is doing at that moment.
                if (random.bounded(3) == 0) {
                    done << u"export"_qs;
                    const QString path = m_dir.filePath(u"storm.wav"_qs);
                    QVERIFY2(reading.exportToFile(path, kText.left(6)),
                             qPrintable(reading.lastError().message));
                } else {
                    const int ms = random.bounded(real() ? 300 : 20);
                    done << u"wait %1"_qs.arg(ms);
                    QTest::qWait(ms);
                }
                break;
            }
            // Lets events already queued arrive before the state is compared with the voice.
            QCoreApplication::processEvents();
            const QString where = u"seed %1, sequence %2: "_qs.arg(seed).arg(s) + done.join(u", ");
            verifyStateMatchesVoice(reading, where);
            // A failed QVERIFY2 returns only from the helper it stands in, so the failure has to
            // be asked for here to end the test.
            if (QTest::currentTestFailed())
                return;
        }
        // Loud and quick, whatever the sequence set: the probe is to be heard soon.
        reading.setVolume(100);
        reading.setRate(10);
        verifyStopThenReadIsHeard(reading,
                                  u"seed %1, sequence %2: "_qs.arg(seed).arg(s) + done.join(u", "));
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(errors.count(), 0);
}

QTEST_MAIN(tst_ReadingStorm)
#include "tst_ReadingStorm.moc"
