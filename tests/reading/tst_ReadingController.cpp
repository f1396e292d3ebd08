#include "FakeVoice.h"
#include "ReadingController.h"

#include <QSignalSpy>
#include <QtTest>

using namespace speech;
using speech::fake::FakeVoiceFactory;

// The wrapper's own logic, against the scripted fake platform.
class tst_ReadingController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void state_data();
    void state();
    void wordsAreForwarded();
    void tokenLists_data();
    void tokenLists();
    void setVoiceIndex();
    void failedSpeakIsReported();
};

void tst_ReadingController::commands_data()
{
    QTest::addColumn<ReadingCommand>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("read speaks asynchronously")
        << ReadingCommand::Read << u"今天天气很好"_qs << QStringList {u"speak(1):今天天气很好"_qs};
    QTest::newRow("stop purges with no text")
        << ReadingCommand::Stop << u"ignored"_qs << QStringList {u"speak(2):"_qs};
    QTest::newRow("pause") << ReadingCommand::Pause << QString() << QStringList {u"Pause"_qs};
    QTest::newRow("resume") << ReadingCommand::Resume << QString() << QStringList {u"Resume"_qs};
}

void tst_ReadingController::commands()
{
    QFETCH(ReadingCommand, command);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    FakeVoiceFactory platform;
    ReadingController voice;
    platform.log.clear();
    voice.run(command, text);
    QCOMPARE(platform.log, expected);
    QVERIFY(!voice.lastError().isError());
}

// Steps: "start" and "end" are the voice's stream events, the others the
// controller's commands; `states` is the state after each step.
void tst_ReadingController::state_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<ReadingState>>("states");
    using S = ReadingState;

    QTest::newRow("a reading that ends by itself")
        << QStringList {u"start"_qs, u"end"_qs} << QList {S::Reading, S::Idle};
    QTest::newRow("pause and resume")
        << QStringList {u"start"_qs, u"pause"_qs, u"resume"_qs, u"end"_qs}
        << QList {S::Reading, S::Paused, S::Reading, S::Idle};
    QTest::newRow("stop while paused") << QStringList {u"start"_qs, u"pause"_qs, u"stop"_qs}
                                       << QList {S::Reading, S::Paused, S::Idle};
    QTest::newRow("pause with nothing read stays idle")
        << QStringList {u"pause"_qs, u"resume"_qs} << QList {S::Idle, S::Idle};
    QTest::newRow("ends while paused") << QStringList {u"start"_qs, u"pause"_qs, u"end"_qs}
                                       << QList {S::Reading, S::Paused, S::Idle};
    // The voice's pause outlasts its streams: what starts while it holds is held.
    QTest::newRow("a stream that starts while held")
        << QStringList {u"pause"_qs, u"start"_qs, u"resume"_qs}
        << QList {S::Idle, S::Paused, S::Reading};
    QTest::newRow("stop ends the pause")
        << QStringList {u"start"_qs, u"pause"_qs, u"stop"_qs, u"start"_qs}
        << QList {S::Reading, S::Paused, S::Idle, S::Reading};
}

void tst_ReadingController::state()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<ReadingState>, states);

    FakeVoiceFactory platform;
    ReadingController voice;
    QSignalSpy changes(&voice, &ReadingController::stateChanged);
    fake::FakeVoice &engine = *platform.voices.first();
    ReadingState last = ReadingState::Idle;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &step = steps.at(i);
        if (step == u"start")
            engine.emitStart();
        else if (step == u"end")
            engine.emitEnd();
        else if (step == u"pause")
            voice.pause();
        else if (step == u"resume")
            voice.resume();
        else if (step == u"stop")
            voice.stop();
        QCOMPARE(voice.state(), states.at(i));
        // Each change is signalled once, and only a change.
        if (states.at(i) != last) {
            QCOMPARE(changes.count(), 1);
            QCOMPARE(changes.takeFirst().at(0).value<ReadingState>(), states.at(i));
        }
        QCOMPARE(changes.count(), 0);
        // While reading, the state says whether the voice holds.
        if (voice.state() != ReadingState::Idle)
            QCOMPARE(engine.paused(), voice.state() == ReadingState::Paused);
        last = states.at(i);
    }
}

void tst_ReadingController::wordsAreForwarded()
{
    FakeVoiceFactory platform;
    ReadingController voice;
    QSignalSpy words(&voice, &ReadingController::wordSpoken);
    platform.voices.first()->emitWord(4, 2);
    QCOMPARE(words.count(), 1);
    QCOMPARE(words.at(0), (QVariantList {4, 2}));
}

void tst_ReadingController::tokenLists_data()
{
    QTest::addColumn<QList<Token>>("voices");
    QTest::addColumn<QList<Token>>("outputs");
    QTest::addColumn<QString>("languages");
    QTest::addColumn<QString>("audioOutputs");

    const Token a {u"a"_qs, u"普通话"_qs}, b {u"b"_qs, u"English"_qs};
    const Token out1 {u"o1"_qs, u"Speakers"_qs}, out2 {u"o2"_qs, u"Headphones"_qs};
    QTest::newRow("one voice, one output")
        << QList {a} << QList {out1} << u"\"普通话\";"_qs << u"\"Speakers\";"_qs;
    QTest::newRow("two voices, two outputs")
        << QList {a, b} << QList {out1, out2} << u"\"普通话\";\"English\";"_qs
        << u"\"Speakers\";\"Headphones\";"_qs;
    QTest::newRow("no voice") << QList<Token> {} << QList {out1} << QString()
                              << u"\"Speakers\";"_qs;
    QTest::newRow("no audio output lists no voice")
        << QList {a, b} << QList<Token> {} << QString() << QString();
}

void tst_ReadingController::tokenLists()
{
    QFETCH(QList<Token>, voices);
    QFETCH(QList<Token>, outputs);
    QFETCH(QString, languages);
    QFETCH(QString, audioOutputs);

    FakeVoiceFactory platform(voices, outputs);
    ReadingController voice;
    QCOMPARE(voice.voiceNames(), languages);
    QCOMPARE(voice.audioOutputNames(), audioOutputs);
}

void tst_ReadingController::setVoiceIndex()
{
    FakeVoiceFactory platform({{u"a"_qs, u"A"_qs}, {u"b"_qs, u"B"_qs}});
    ReadingController voice;
    QSignalSpy errors(&voice, &ReadingController::errorOccurred);

    platform.log.clear();
    voice.setVoiceIndex(1);
    QCOMPARE(platform.log, QStringList {u"setVoice(b)"_qs});
    QCOMPARE(errors.count(), 0);

    platform.log.clear();
    voice.setVoiceIndex(2);
    QVERIFY(platform.log.isEmpty());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(voice.lastError().reason, ErrorReason::Configuration);
}

void tst_ReadingController::failedSpeakIsReported()
{
    FakeVoiceFactory platform;
    ReadingController voice;
    QSignalSpy errors(&voice, &ReadingController::errorOccurred);
    platform.voices.first()->failNextSpeak({ErrorReason::Playback, u"no audio output"_qs});

    voice.read(u"你好"_qs);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(voice.lastError().reason, ErrorReason::Playback);
    QCOMPARE(voice.lastError().message, u"no audio output"_qs);
}

QTEST_MAIN(tst_ReadingController)
#include "tst_ReadingController.moc"
