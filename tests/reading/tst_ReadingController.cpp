/*
 * Drives ReadingController against a fake speech platform and checks what the controller passes to
 * its voice and what it reports back. Most tests build the fake factory first and then the
 * controller, take the voice it created from `platform.voices`, and play events on it by hand. The
 * factory's log shows the calls that reached the voice, while signal spies record state changes,
 * words and errors. Commands, states, name lists and readings in parts are table-driven, with a
 * `_data` function supplying the rows for the test of the same name.
 */
#include "FakeVoice.h"
#include "ReadingController.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace speech;
using speech::fake::FakeVoiceFactory;

namespace {

// The window's commands by value.
enum class ReadingCommand { Read, Stop, Pause, Resume };

// Only Read uses `text`; the other commands drop it, so a row may carry any text for them. The
// switch has no default, which lets a compiler warn when a new command is not handled here.
void run(ReadingController &reading, ReadingCommand command, const QString &text)
{
    switch (command) {
    case ReadingCommand::Read:
        return reading.read(text);
    case ReadingCommand::Stop:
        return reading.stop();
    case ReadingCommand::Pause:
        return reading.pause();
    case ReadingCommand::Resume:
        return reading.resume();
    }
}

// "\"A\";\"B\";" for A and B.
template<typename Item, typename Name>
QString quotedList(const QList<Item> &items, Name name)
{
    // Each item closes with its own semicolon, the last one too, so no separator logic is needed
    // and an empty list gives an empty string.
    QString result;
    for (const Item &item : items)
        result += u'"' + name(item) + u'"' + u';';
    return result;
}

// The voices are listed only where there is an audio output to hear them on.
QString voiceNames(const ReadingController &reading)
{
    if (reading.audioOutputs().isEmpty())
        return QString();
    return quotedList(reading.voices(), [](const VoiceInfo &v) { return v.name(); });
}

// Needs no guard of its own: without outputs the loop adds nothing and the result is empty.
QString audioOutputNames(const ReadingController &reading)
{
    return quotedList(reading.audioOutputs(), [](const AudioOutput &o) { return o.description(); });
}

} // namespace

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
    void voiceLists_data();
    void voiceLists();
    void setVoiceId();
    void failedSpeakIsReported();
    void failureMidTextIsToldOnceSettled();
    void partsEndWithTheReading_data();
    void partsEndWithTheReading();
};

void tst_ReadingController::commands_data()
{
    QTest::addColumn<ReadingCommand>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("read speaks asynchronously")
        << ReadingCommand::Read << u"今天天气很好"_qs << QStringList {u"say:今天天气很好"_qs};
    // The text "ignored" must not show up anywhere: the log is to hold the single entry "stop".
    QTest::newRow("stop silences the voice")
        << ReadingCommand::Stop << u"ignored"_qs << QStringList {u"stop"_qs};
    QTest::newRow("pause") << ReadingCommand::Pause << QString() << QStringList {u"Pause"_qs};
    QTest::newRow("resume") << ReadingCommand::Resume << QString() << QStringList {u"Resume"_qs};
}

void tst_ReadingController::commands()
{
    QFETCH(ReadingCommand, command);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    // The factory is declared before the controller, which gets its voice from it while being
    // built. Locals are destroyed in reverse order, so the factory also outlives the controller.
    FakeVoiceFactory platform;
    ReadingController voice;
    // Drops whatever building the controller logged, so that the comparison below sees the one
    // command alone.
    platform.log.clear();
    run(voice, command, text);
    QCOMPARE(platform.log, expected);
    QVERIFY(!voice.lastError().isError());
}

// Steps: "start" and "end" are the voice's stream events, the others the
// controller's commands; `states` is the state after each step.
void tst_ReadingController::state_data()
{
    // Both lists must have the same length, since the test looks up the expected state by the
    // index of the step.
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
    // A pause with no stream running changes no state, so this row expects no signal at all.
    QTest::newRow("pause with nothing read stays idle")
        << QStringList {u"pause"_qs, u"resume"_qs} << QList {S::Idle, S::Idle};
    // The stream's end wins over the pause: the state goes from Paused straight to Idle, with no
    // Reading between.
    QTest::newRow("ends while paused") << QStringList {u"start"_qs, u"pause"_qs, u"end"_qs}
                                       << QList {S::Reading, S::Paused, S::Idle};
    // The voice's pause outlasts its streams: what starts while it holds is held.
    QTest::newRow("a stream that starts while held")
        << QStringList {u"pause"_qs, u"start"_qs, u"resume"_qs}
        << QList {S::Idle, S::Paused, S::Reading};
    // The counterpart of the row above: there the hold survived into the next stream, here the
    // stop lifts it, so the second start gives Reading and not Paused.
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
    // The controller has created its voice by the end of its constructor, so the first entry is
    // there to take.
    fake::FakeVoice &engine = *platform.voices.first();
    // Starts at Idle, the state of a fresh controller, so that a first step which stays Idle
    // counts as no change.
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
            // Taking the signal out empties the spy again, so each step starts from a count of 0.
            // For "start", "pause" the count goes 0, 1, 0 and again 0, 1, 0.
            QCOMPARE(changes.takeFirst().at(0).value<ReadingState>(), states.at(i));
        }
        // Holds for both cases: after a change the one signal has been taken, and without a change
        // none may have come.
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
    // No reading was started: words pass through whatever the state. The two numbers differ, so
    // swapped arguments would fail the comparison.
    platform.voices.first()->emitWord(4, 2);
    QCOMPARE(words.count(), 1);
    QCOMPARE(words.at(0), (QVariantList {4, 2}));
}

void tst_ReadingController::voiceLists_data()
{
    QTest::addColumn<QList<VoiceInfo>>("voices");
    QTest::addColumn<QList<AudioOutput>>("outputs");
    QTest::addColumn<QString>("languages");
    QTest::addColumn<QString>("audioOutputs");

    const VoiceInfo a {u"a"_qs, u"普通话"_qs}, b {u"b"_qs, u"English"_qs};
    const AudioOutput out1 {u"o1"_qs, u"Speakers"_qs}, out2 {u"o2"_qs, u"Headphones"_qs};
    QTest::newRow("one voice, one output")
        << QList {a} << QList {out1} << u"\"普通话\";"_qs << u"\"Speakers\";"_qs;
    QTest::newRow("two voices, two outputs")
        << QList {a, b} << QList {out1, out2} << u"\"普通话\";\"English\";"_qs
        << u"\"Speakers\";\"Headphones\";"_qs;
    QTest::newRow("no voice") << QList<VoiceInfo> {} << QList {out1} << QString()
                              << u"\"Speakers\";"_qs;
    // Two voices are installed, yet the expected list is empty, because voiceNames returns before
    // it looks at them.
    QTest::newRow("no audio output lists no voice")
        << QList {a, b} << QList<AudioOutput> {} << QString() << QString();
}

void tst_ReadingController::voiceLists()
{
    QFETCH(QList<VoiceInfo>, voices);
    QFETCH(QList<AudioOutput>, outputs);
    QFETCH(QString, languages);
    QFETCH(QString, audioOutputs);

    FakeVoiceFactory platform(voices, outputs);
    ReadingController voice;
    QCOMPARE(voiceNames(voice), languages);
    QCOMPARE(audioOutputNames(voice), audioOutputs);
}

void tst_ReadingController::setVoiceId()
{
    // Only the voices are given here; the outputs keep the factory's default.
    FakeVoiceFactory platform({{u"a"_qs, u"A"_qs}, {u"b"_qs, u"B"_qs}});
    ReadingController voice;
    QSignalSpy errors(&voice, &ReadingController::errorOccurred);

    platform.log.clear();
    QVERIFY(voice.setVoiceId(u"b"_qs));
    // The whole log is compared, so choosing a voice must reach the platform as exactly one call.
    QCOMPARE(platform.log, QStringList {u"setVoice(b)"_qs});
    QCOMPARE(voice.voiceId(), u"b"_qs);
    QCOMPARE(errors.count(), 0);

    // A voice not installed changes nothing.
    platform.log.clear();
    QVERIFY(!voice.setVoiceId(u"c"_qs));
    // An empty log shows that the unknown id was refused before the voice was touched.
    QVERIFY(platform.log.isEmpty());
    QCOMPARE(voice.voiceId(), u"b"_qs);
}

void tst_ReadingController::failedSpeakIsReported()
{
    FakeVoiceFactory platform;
    ReadingController voice;
    QSignalSpy errors(&voice, &ReadingController::errorOccurred);
    // Has to be set before the read, as it applies to the next text handed to the voice.
    platform.voices.first()->failNextSay({ErrorReason::Playback, u"no audio output"_qs});

    voice.read(u"你好"_qs);
    // The event loop has not run since the read, so the error must have been signalled from within
    // that call.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(voice.lastError().reason, ErrorReason::Playback);
    QCOMPARE(voice.lastError().message, u"no audio output"_qs);
}

void tst_ReadingController::failureMidTextIsToldOnceSettled()
{
    FakeVoiceFactory platform;
    ReadingController reading;
    fake::FakeVoice &voice = *platform.voices.first();
    QList<ReadingState> statesWhenTold;
    // Records the state at the moment of the signal. Looking at it after emitError has returned
    // could not tell whether the controller settled before or after telling. The list also counts
    // the signals: one entry means one report.
    connect(&reading, &ReadingController::errorOccurred, this,
            [&] { statesWhenTold << reading.state(); });
    reading.read(u"你好"_qs);
    voice.emitStart();
    QCOMPARE(reading.state(), ReadingState::Reading);

    voice.emitError({ErrorReason::Playback, u"音频输出设备出错，朗读已中止。"_qs});
    // The window's message finds the reading over: its buttons say so beneath it.
    QCOMPARE(statesWhenTold, QList {ReadingState::Idle});
    QCOMPARE(reading.lastError().reason, ErrorReason::Playback);
    // The voice stays in its error state while the controller is already Idle, so the two states
    // are not the same thing.
    QCOMPARE(voice.state(), State::Error);
}

void tst_ReadingController::partsEndWithTheReading_data()
{
    QTest::addColumn<QString>("ending"); // what ends the reading while parts come; "": nothing
    // An empty ending picks the branch that lets all parts through.
    QTest::newRow("read to the end") << QString();
    QTest::newRow("stopped") << u"stop"_qs;
    QTest::newRow("failed") << u"failure"_qs;
    QTest::newRow("read anew") << u"read"_qs;
}

// A text read in parts asks for one part an event-loop turn, each handed to the voice as more of
// the same text, up to the last; whatever ends the reading (a stop, a failure, another
// reading) asks for no more and hands nothing more on. The reading starts once and ends once.
void tst_ReadingController::partsEndWithTheReading()
{
    QFETCH(QString, ending);
    FakeVoiceFactory platform;
    ReadingController reading;
    fake::FakeVoice &voice = *platform.voices.first();
    QSignalSpy states(&reading, &ReadingController::stateChanged);
    constexpr int kParts = 500;
    // Counts the parts asked for. The callback holds it by reference, so the test can watch it
    // while the event loop runs.
    int asked = 0;
    // The false marks the first part as not the last. The callback then gives one more character a
    // call and sets the flag on call 500, when `asked` equals kParts.
    reading.read({u"一"_qs, false}, 0, [&] {
        ++asked;
        return ReadingController::TextPart {u"二"_qs, asked == kParts};
    });
    voice.emitStart();
    QCOMPARE(reading.state(), ReadingState::Reading);
    if (ending.isEmpty()) {
        QTRY_VERIFY(!voice.awaitsMoreParts());
        QCOMPARE(asked, kParts);
        QCOMPARE(platform.log.last(), u"sayMore(last):二"_qs);
        // The voice must have joined the parts in order: the first character and 500 more, 501 in
        // all.
        QCOMPARE(voice.lastText(), u"一"_qs + QString(kParts, u'二'));
        QCOMPARE(states.count(), 1); // the text is still heard
        voice.emitEnd();
    } else {
        // One turn of the event loop at a time, up to the first part asked for.
        QDeadlineTimer limit(5000);
        // Leaves as soon as one part was asked for, so that the ending strikes while nearly all
        // parts are still to come. The limit keeps a controller that never asks from hanging the
        // test.
        while (asked == 0 && !limit.hasExpired())
            QCoreApplication::processEvents();
        QVERIFY(asked > 0);
        if (ending == u"stop")
            reading.stop();
        else if (ending == u"failure")
            voice.emitError({ErrorReason::Playback, u"音频输出设备出错，朗读已中止。"_qs});
        else
            reading.read(u"新"_qs);
        // Both marks are taken after the ending, so parts handed on before it do not count against
        // it.
        const int askedThen = asked;
        const qsizetype loggedThen = platform.log.size();
        // Gives a request that survived the ending 50 ms of event-loop turns to show itself.
        QTest::qWait(50);
        QCOMPARE(asked, askedThen);
        // Looks for sayMore entries only, as other calls to the voice are not the subject here.
        QCOMPARE(platform.log.mid(loggedThen).filter(u"sayMore"_qs), QStringList());
        QVERIFY(asked < kParts);
    }
    // Reading and Idle, whatever the ending. In the "read anew" row the new text has had no start
    // event yet, so it adds no third change.
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(1).first().value<ReadingState>(), ReadingState::Idle);
}

// The tests that turn the event loop need the application object this main creates. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ReadingController)
#include "tst_ReadingController.moc"
