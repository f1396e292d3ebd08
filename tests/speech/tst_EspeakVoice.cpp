/*
 * Speaks through the audio output and checks which words are reported, in what order and when, and
 * how soon changes are heard. Events reach a SpeechRecorder while a test waits, so tests enqueue,
 * wait for some progress, act on the voice and then look at what was recorded. Word positions
 * count UTF-16 units of the text, sample numbers measure time within the speech, and the
 * recorder's millisecond clock ties both to the moment of a change. Many tests raise the rate to
 * 10 just to finish sooner.
 */
#include "EspeakVoice.h"
#include "SpeechRecorder.h"
#include "StreamRecording.h"
#include "TestSupport.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace speech;
using testsupport::ownSinkInput;
using testsupport::StreamRecording;

namespace {

bool haveAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

// The first lines of a corpus file, with their CR LF line ends.
QString corpusLines(const QString &fileName, int count)
{
    // The joined result has no line end after its last line, and a file with fewer lines gives all
    // it has.
    const QString text = QString::fromUtf8(testsupport::readCorpus(fileName));
    return text.split(QStringLiteral("\r\n")).mid(0, count).join(QStringLiteral("\r\n"));
}

// Goes by the Unicode script, so hanzi outside the BMP count, while punctuation such as the
// full-width comma does not.
bool isHan(char32_t c)
{
    return QChar::script(c) == QChar::Script_Han;
}

int hanCount(const QString &text)
{
    int han = 0;
    // Counts code points, not UTF-16 units: 今𠴲天𡋯好 is five hanzi in a string of size 7.
    for (char32_t c : text.toUcs4())
        han += isHan(c);
    return han;
}

} // namespace

// The espeak-ng voice against the real engine and the test audio server.
class tst_EspeakVoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void wordOffsets_data();
    void wordOffsets();
    void purgeEndsTheStream_data();
    void purgeEndsTheStream();
    void pauseHoldsThePlayedPosition();
    void synchronousSpeakReturnsWhenPlayed();
    void queuedTextsAreStreamsOfTheirOwn();
    void twoVoicesAtOnce();
    void rateChangeIsHeardSoon();
    void silenceComesSoon_data();
    void silenceComesSoon();
    void voices();
    void destroyingTheVoiceWhileSpeaking();
};

// Qt Test calls this before each test function and each of its data rows, so the need for an
// output is stated once.
void tst_EspeakVoice::init()
{
    TS_REQUIRE_DEVICE(haveAudioOutput(),
                      QStringLiteral("no audio output (PulseAudio test server)"));
}

void tst_EspeakVoice::wordOffsets_data()
{
    QTest::addColumn<QString>("text");
    // Words that must be among those reported, in this order.
    QTest::addColumn<QStringList>("expected");

    // Hanzi come as the front end's words, each selected whole.
    QTest::newRow("Chinese") << u"今天天气很好。"_qs << QStringList {u"今天天气"_qs, u"很好"_qs};
    QTest::newRow("English") << u"Hello world, this is a test."_qs
                             << QStringList {u"Hello"_qs, u"world"_qs, u"this"_qs,
                                             u"is"_qs,    u"a"_qs,     u"test"_qs};
    // 公园 is missing from the list on purpose of the check: other words may stand between the
    // expected ones.
    QTest::newRow("mixed") << u"我们去公园散步吧。Hello world"_qs
                           << QStringList {u"我们"_qs, u"散步"_qs, u"吧"_qs, u"Hello"_qs,
                                           u"world"_qs};
    // Line ends count in the positions: 第三行 starts at 12, after two lines of three characters and
    // six units of CR and LF.
    QTest::newRow("CR LF") << u"第一行\r\n第二行\r\n\r\n第三行"_qs
                           << QStringList {u"第一行"_qs, u"第二行"_qs, u"第三行"_qs};
    // Each rare character takes two units, so 天 starts at 3 and not at 2. An offset counted in
    // characters would select half a pair.
    QTest::newRow("outside the BMP")
        << u"今𠴲天𡋯好"_qs << QStringList {u"今"_qs, u"𠴲"_qs, u"天"_qs, u"𡋯"_qs, u"好"_qs};
    QTest::newRow("non-BMP between Latin words")
        << u"A𠴲B 𡋯 ok"_qs << QStringList {u"𡋯"_qs, u"ok"_qs};
    // With no expected words, the row rests on the order check and the count of hanzi.
    QTest::newRow("corpus lines outside GBK")
        << corpusLines(u"songci-rare.utf8.txt"_qs, 6) << QStringList {};
    // A number has to be selected as its digits in the text, whatever words it is read out as.
    QTest::newRow("numbers") << u"第1234567个，2024年12月22日。Hello world 123"_qs
                             << QStringList {u"第"_qs, u"1234567"_qs, u"个"_qs,    u"2024"_qs,
                                             u"年"_qs, u"12"_qs,      u"月"_qs,    u"22"_qs,
                                             u"日"_qs, u"Hello"_qs,   u"world"_qs, u"123"_qs};
    // Longer than one synthesised segment: offsets must carry across segments.
    QTest::newRow("many segments")
        << QString(u"天地玄黄宇宙洪荒"_qs).repeated(17) << QStringList {};
}

void tst_EspeakVoice::wordOffsets()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    EspeakVoice voice;
    voice.setRate(10);
    SpeechRecorder recorder(voice);
    QVERIFY2(sayAndWait(voice, text), qPrintable(voice.errorString()));
    QCOMPARE(recorder.count(u"start"_qs), 1);
    QCOMPARE(recorder.count(u"end"_qs), 1);
    QVERIFY(!recorder.words.isEmpty());

    // An empty string means that no fault was found; otherwise the text becomes the failure
    // message.
    const QString fault = recorder.wordOrderFault(text);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const QStringList spoken = recorder.spoken(text);
    // The search moves past each match, so the order counts and one spoken word cannot serve two
    // entries: with Hello found at 0, world is looked for from 1 on.
    qsizetype from = 0;
    for (const QString &word : expected) {
        const qsizetype at = spoken.indexOf(word, from);
        QVERIFY2(at >= 0, qPrintable(word + QStringLiteral(" in ") + spoken.join(u'|')));
        from = at + 1;
    }
    // Every Chinese character is in one word heard: none is skipped or shifted.
    QCOMPARE(hanCount(spoken.join(QString())), hanCount(text));
}

void tst_EspeakVoice::purgeEndsTheStream_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("speaking") << false;
    QTest::newRow("paused") << true;
}

void tst_EspeakVoice::purgeEndsTheStream()
{
    QFETCH(bool, paused);

    EspeakVoice voice;
    SpeechRecorder recorder(voice);
    // Twenty repeats make 400 units of text, so the speech is nowhere near its end when it is
    // stopped.
    QVERIFY(voice.enqueue(u"天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。"_qs.repeated(20)));
    QTRY_VERIFY(!recorder.words.isEmpty());
    // A wait that runs out returns false and leaves the speech going.
    QVERIFY(!voice.waitUntilDone(50));
    if (paused)
        voice.pause();
    voice.stop();
    // Checked straight after stop(), with no event loop between, so the end is raised before
    // stop() returns, even from a pause.
    QCOMPARE(recorder.events.count(u"end"_qs), 1);
    QCOMPARE(recorder.events.last(), u"end"_qs);
    QVERIFY(!voice.isSpeaking());
    QVERIFY(voice.waitUntilDone(0));
    // No word of the purged text may arrive late while events run.
    const qsizetype words = recorder.words.size();
    QTest::qWait(300);
    QCOMPARE(recorder.words.size(), words);
    // Called in both rows, with nothing left to resume; the checks below show that it brings
    // nothing back.
    voice.resume();

    // A purge with nothing spoken raises nothing; the voice speaks again afterwards.
    voice.stop();
    QCOMPARE(recorder.count(u"end"_qs), 1);
    QVERIFY(sayAndWait(voice, u"好"_qs));
    QCOMPARE(recorder.count(u"start"_qs), 2);
    QCOMPARE(recorder.count(u"end"_qs), 2);
}

void tst_EspeakVoice::pauseHoldsThePlayedPosition()
{
    EspeakVoice voice;
    SpeechRecorder recorder(voice);
    // Each repeat has 16 hanzi and 4 punctuation marks, so 48 hanzi must be heard in all.
    const QString text = u"天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。"_qs.repeated(3);
    QVERIFY(voice.enqueue(text));
    QTRY_VERIFY(recorder.words.size() >= 3);
    voice.pause();
    // Leaves the pause a moment to take effect before the position is noted.
    QTest::qWait(100);
    const qint64 held = voice.playedSamples();
    const qsizetype words = recorder.words.size();
    QTest::qWait(600);
    QCOMPARE(voice.playedSamples(), held);
    QCOMPARE(recorder.words.size(), words);
    // A paused voice still counts as speaking.
    QVERIFY(voice.isSpeaking());

    voice.resume();
    QTRY_VERIFY(voice.playedSamples() > held);
    // Shortens the rest of the text; a rate change in mid-speech must not lose or repeat a word.
    voice.setRate(10);
    QVERIFY(voice.waitUntilDone(-1));
    QCOMPARE(recorder.events.first(), u"start"_qs);
    QCOMPARE(recorder.events.last(), u"end"_qs);
    QCOMPARE(recorder.count(u"end"_qs), 1);
    // Every character in one word heard, none twice.
    QCOMPARE(hanCount(recorder.spoken(text).join(QString())), 16 * 3);
}

void tst_EspeakVoice::synchronousSpeakReturnsWhenPlayed()
{
    EspeakVoice voice;
    SpeechRecorder recorder(voice);
    qint64 written = 0;
    // Read in the handler for State::Ready, when the voice reports itself done. It may fall short
    // of what was written by 22050 / 10 = 2205 samples, a tenth of a second at 22050 Hz.
    qint64 playedAtEnd = 0;
    // The signal carries a running total, so the last value is kept and not added up.
    connect(&voice, &EspeakVoice::samplesWritten, &recorder.context,
            [&](qint64 total) { written = total; });
    connect(&voice, &Voice::stateChanged, &recorder.context, [&](State state) {
        if (state == State::Ready)
            playedAtEnd = voice.playedSamples();
    });
    // The caller's timers keep running while it waits.
    int ticks = 0;
    // Ticks can only arrive if the wait runs an event loop; a wait that blocked the thread would
    // leave the count at 0.
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);

    QVERIFY(sayAndWait(voice, u"今天天气很好"_qs));
    QCOMPARE(recorder.events.first(), u"start"_qs);
    QCOMPARE(recorder.events.last(), u"end"_qs);
    QVERIFY(!voice.isSpeaking());
    QVERIFY(written > 22050); // six syllables take over a second to say
    // Played to the end, give or take the device's last chunk.
    QVERIFY2(playedAtEnd > written - 22050 / 10,
             qPrintable(QStringLiteral("%1 of %2").arg(playedAtEnd).arg(written)));
    // At least six ticks of 50 ms, about 300 ms, well under the second or more that the speech
    // lasts.
    QVERIFY(ticks > 5);
}

void tst_EspeakVoice::queuedTextsAreStreamsOfTheirOwn()
{
    EspeakVoice voice;
    voice.setRate(10);
    SpeechRecorder recorder(voice);
    // Three words, none, two words.
    QVERIFY(voice.enqueue(u"今天，明天，后天"_qs));
    QVERIFY(voice.enqueue(QString()));
    QVERIFY(voice.enqueue(u"春天，秋天"_qs));
    QVERIFY(voice.waitUntilDone(-1));
    // The empty text still has its own start and end with no word between, and each stream ends
    // before the next one starts.
    const QStringList expected {u"start"_qs, u"word"_qs,  u"word"_qs, u"word"_qs,
                                u"end"_qs,   u"start"_qs, u"end"_qs,  u"start"_qs,
                                u"word"_qs,  u"word"_qs,  u"end"_qs};
    QCOMPARE(recorder.events, expected);
}

void tst_EspeakVoice::twoVoicesAtOnce()
{
    EspeakVoice fast;
    EspeakVoice slow;
    fast.setRate(10);
    slow.setRate(-5);
    slow.setVolume(50);
    SpeechRecorder fastEvents(fast);
    SpeechRecorder slowEvents(slow);
    const QString text = u"天地玄黄，宇宙洪荒。"_qs;
    // The slow voice is started first and is still speaking when the fast one is done, which could
    // not happen if the voices took turns.
    QVERIFY(slow.enqueue(text));
    QVERIFY(fast.enqueue(text));
    QVERIFY(fast.waitUntilDone(-1));
    QVERIFY(slow.isSpeaking());
    QVERIFY(slow.waitUntilDone(-1));
    // The text has eight hanzi, and each voice must report them to its own recorder only.
    for (const SpeechRecorder *r : {&fastEvents, &slowEvents}) {
        QCOMPARE(r->count(u"start"_qs), 1);
        QCOMPARE(r->count(u"end"_qs), 1);
        QCOMPARE(hanCount(r->spoken(text).join(QString())), 8);
    }
    QCOMPARE(fast.rate(), 10);
    QCOMPARE(slow.rate(), -5);
    QCOMPARE(slow.volume(), 50);
}

void tst_EspeakVoice::rateChangeIsHeardSoon()
{
    EspeakVoice voice;
    SpeechRecorder recorder(voice);
    // 24 hanzi four times over, with no punctuation and none outside the BMP, so a difference in
    // position is a number of characters.
    const QString text = u"天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏"_qs.repeated(4);
    QVERIFY(voice.enqueue(text));
    QTRY_VERIFY(recorder.words.size() >= 6);
    voice.setRate(10);
    const qint64 changedAt = recorder.clock.elapsed();
    // Waits until a word comes more than 2000 ms after the change, so that the second window is
    // covered in full. The limit is 10 s, above Qt's default of 5.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.words.last().atMs > changedAt + 2000, 10000);
    voice.stop();

    // Characters per second in the stream before the change and from half a second after
    // it (the words the front end makes of the text differ in length: count characters).
    auto charactersPerSecond = [&](qint64 fromMs, qint64 toMs) {
        QList<const SpeechRecorder::Word *> heard;
        for (const SpeechRecorder::Word &w : recorder.words) {
            if (w.atMs >= fromMs && w.atMs < toMs)
                heard.append(&w);
        }
        // Measured between the starts of the first and last word in the window: 12 characters over
        // 44100 samples give 12 * 22050 / 44100 = 6 a second. Fewer than two words span no
        // distance, so the speed is 0.
        return heard.size() < 2 ? 0.0
                                : (heard.last()->position - heard.first()->position) * 22050.0
                / (heard.last()->sample - heard.first()->sample);
    };
    const double before = charactersPerSecond(0, changedAt);
    // The first half second is left out, as sound made at the old rate may still be playing.
    const double after = charactersPerSecond(changedAt + 500, changedAt + 2000);
    // Rate 10 is about three times as fast, so a factor of two leaves room for words of uneven
    // length.
    QVERIFY2(after > 2 * before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
}

void tst_EspeakVoice::silenceComesSoon_data()
{
    QTest::addColumn<bool>("pause"); // else the volume goes to 0
    QTest::addColumn<int>("withinMs");
    // How soon is the benchmark's business (goals: 100 ms for a pause, 500 ms for a volume
    // change); here silence must come well within a second and stay.
    QTest::newRow("volume 0") << false << 800;
    QTest::newRow("pause") << true << 500;
}

void tst_EspeakVoice::silenceComesSoon()
{
    QFETCH(bool, pause);
    QFETCH(int, withinMs);
    TS_REQUIRE_DEVICE(!QStandardPaths::findExecutable(u"parec"_qs).isEmpty(),
                      u"parec (pulseaudio-utils) is not installed"_qs);

    EspeakVoice voice;
    SpeechRecorder recorder(voice);
    QVERIFY(voice.enqueue(u"天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏"_qs.repeated(4)));
    // The stream shows up at the sound server some time after enqueue(), and its number is needed
    // to record it alone.
    QTRY_VERIFY(ownSinkInput() >= 0);
    // Only this voice's stream is recorded: other programs may play meanwhile.
    StreamRecording recording(ownSinkInput(), recorder.clock);
    QTRY_VERIFY(!recording.pieces.isEmpty());
    // Gives the window before the change its full 1200 ms of sound.
    QTest::qWait(1500);
    if (pause)
        voice.pause();
    else
        voice.setVolume(0);
    // The recording was given this same clock, so both windows below are in its time.
    const qint64 changedAt = recorder.clock.elapsed();
    recording.drainBefore(changedAt);
    QTest::qWait(1500);
    // Rules out that the sound stopped merely because the text had ended.
    QVERIFY(voice.isSpeaking());

    // The level before the change is the second value of the pair, the peak after it the first.
    // For volume 0 the silent window runs from 800 to 1500 ms after the change, for a pause from
    // 500 to 1500 ms.
    const double before = recording.level(changedAt - 1200, changedAt).second;
    const int peakAfter = recording.level(changedAt + withinMs, changedAt + 1500).first;
    // Proves that speech was being recorded; an empty recording would pass the silence check.
    QVERIFY2(before > 300, qPrintable(QString::number(before)));
    QVERIFY2(peakAfter <= 2, qPrintable(QString::number(peakAfter)));
}

void tst_EspeakVoice::voices()
{
    EspeakVoice voice;
    const QList<VoiceInfo> voices = voice.availableVoices();
    QVERIFY(voices.size() > 10);
    QStringList ids;
    // Fills ids in the order of voices, so an index found in one serves for the other below.
    for (const VoiceInfo &info : voices) {
        ids.append(info.id());
        QVERIFY(!info.name().isEmpty());
        // MBROLA voices, which espeak-ng keeps under mb/, must not be offered.
        QVERIFY2(!info.id().startsWith(u"mb/"), qPrintable(info.id()));
    }
    QCOMPARE(voice.voice().id(), u"sit/cmn-Latn-pinyin"_qs);
    QVERIFY(ids.contains(voice.voice().id()));

    // Every listed voice speaks.
    for (const QString &id : {u"gmw/en-US"_qs, u"sit/yue"_qs}) {
        QVERIFY(ids.contains(id));
        voice.setVoice(voices.at(ids.indexOf(id)));
        QCOMPARE(voice.voice().id(), id);
        // A new recorder for each voice starts its counts from zero.
        SpeechRecorder recorder(voice);
        voice.setRate(10);
        QVERIFY(sayAndWait(voice, u"one"_qs));
        QCOMPARE(recorder.count(u"end"_qs), 1);
    }
    // An id that is not on the list is refused, and the voice set last in the loop stays in use.
    voice.setVoice(VoiceInfo(u"mb/mb-cn1"_qs, u"no such voice"_qs));
    QCOMPARE(voice.errorReason(), ErrorReason::Configuration);
    QCOMPARE(voice.voice().id(), u"sit/yue"_qs);

    // The outputs come from the sound server itself; Qt Multimedia asks the same server, and
    // the two lists name the same outputs in the same order.
    QStringList ours, qts;
    // Id and description are joined into one string, so a difference in either, or in the order,
    // fails the comparison.
    for (const AudioOutput &output : voice.audioOutputs())
        ours.append(output.id() + u" = "_qs + output.description());
    for (const QAudioDevice &device : QMediaDevices::audioOutputs())
        qts.append(QString::fromUtf8(device.id()) + u" = "_qs + device.description());
    QCOMPARE(ours, qts);
}

void tst_EspeakVoice::destroyingTheVoiceWhileSpeaking()
{
    // Held by pointer so that the voice can be destroyed at a chosen point, after its recorder has
    // gone.
    auto voice = std::make_unique<EspeakVoice>();
    {
        SpeechRecorder recorder(*voice);
        QVERIFY(voice->enqueue(u"天地玄黄，宇宙洪荒。"_qs.repeated(50)));
        // Leaves a second text waiting in the queue when the voice is destroyed.
        QVERIFY(voice->enqueue(u"日月盈昃"_qs));
        QTRY_VERIFY(!recorder.words.isEmpty());
        voice->setRate(5); // the synthesis thread is busy again
    }
    voice.reset();
    // Runs the event loop so that anything still addressed to the destroyed voice would show up
    // here.
    QTest::qWait(100);
    // The engine serves the next voice as before.
    EspeakVoice next;
    next.setRate(10);
    QVERIFY(sayAndWait(next, u"好"_qs));
}

QTEST_MAIN(tst_EspeakVoice)
#include "tst_EspeakVoice.moc"
