#include "EspeakVoiceFactory.h"
#include "FakeVoice.h"
#include "SpeechRecorder.h"
#include "TestSupport.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QtTest>

using namespace speech;

// What every voice does, whichever backend speaks: the scripted fake and the espeak-ng voice
// run through the same cases, so that the fake the other tests rely on cannot drift from the
// voice the user hears.
class tst_VoiceContract : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void streamsPairUp_data();
    void streamsPairUp();
    void purge_data();
    void purge();
    void partsAreOneText_data();
    void partsAreOneText();
    void pauseHoldsWordsAndWaiting();
    void wordsMoveForward();
    void nothingToSayEndsAtOnce_data();
    void nothingToSayEndsAtOnce();
    void rateAndVolumeAreClamped_data();
    void rateAndVolumeAreClamped();
    void unknownVoiceIsAnError();
    void errorClearsOnTheNextCall();

private:
    // A voice of the backend of this run, quick to speak.
    std::unique_ptr<Voice> createVoice();

    fake::FakeVoiceFactory m_fake;
    EspeakVoiceFactory m_espeak;
};

namespace {

const QString kShortText = u"天地玄黄，宇宙洪荒。"_qs;
const QString kLongText = u"天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。"_qs.repeated(20);

// Every start has exactly one end after it, before the next start; the words of a text come
// between its start and its end.
void verifyPairing(const QStringList &events)
{
    bool open = false;
    for (const QString &event : events) {
        if (event == u"start") {
            QVERIFY2(!open, "a text started while another had not ended");
            open = true;
        } else if (event == u"end") {
            QVERIFY2(open, "a text ended that had not started");
            open = false;
        } else {
            QVERIFY2(open, "a word outside a text");
        }
    }
    QVERIFY2(!open, "a text that started did not end");
}

} // namespace

void tst_VoiceContract::initTestCase_data()
{
    QTest::addColumn<bool>("real");
    QTest::newRow("fake") << false;
    QTest::newRow("espeak") << true;
}

void tst_VoiceContract::init()
{
    QFETCH_GLOBAL(bool, real);
    if (real)
        TS_REQUIRE_DEVICE(!QMediaDevices::audioOutputs().isEmpty(),
                          u"no audio output (PulseAudio test server)"_qs);
}

std::unique_ptr<Voice> tst_VoiceContract::createVoice()
{
    QFETCH_GLOBAL(bool, real);
    m_fake.onCreate = [](fake::FakeVoice &voice) {
        voice.setScriptFromText(true);
    };
    std::unique_ptr<Voice> voice = real ? m_espeak.createVoice() : m_fake.createVoice();
    voice->setRate(10);
    return voice;
}

void tst_VoiceContract::streamsPairUp_data()
{
    QTest::addColumn<QStringList>("texts"); // queued one after the other
    QTest::addColumn<bool>("synchronous"); // after the last one, wait until it was spoken

    QTest::newRow("one text") << QStringList {kShortText} << false;
    QTest::newRow("queued texts, one empty")
        << QStringList {u"一二三"_qs, QString(), u"四五"_qs} << false;
    QTest::newRow("synchronous after queued") << QStringList {u"一二三"_qs, u"四五"_qs} << true;
}

void tst_VoiceContract::streamsPairUp()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, synchronous);

    const auto voice = createVoice();
    SpeechRecorder recorder(*voice);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QVERIFY2(voice->enqueue(texts.at(i)), qPrintable(voice->errorString()));
        // Nothing is raised from inside the call: the caller connects first.
        if (i == 0)
            QVERIFY(recorder.events.isEmpty());
    }
    if (synchronous) {
        QVERIFY(voice->waitUntilDone(-1));
        QCOMPARE(recorder.events.last(), u"end"_qs);
    }
    QVERIFY(voice->waitUntilDone(-1));
    QCOMPARE(recorder.count(u"start"_qs), int(texts.size()));
    QCOMPARE(recorder.count(u"end"_qs), int(texts.size()));
    QCOMPARE(voice->state(), State::Ready);
    verifyPairing(recorder.events);
    QVERIFY(voice->waitUntilDone(0));
}

void tst_VoiceContract::purge_data()
{
    QTest::addColumn<QString>("when");
    // Whether stopping raises the end of the text, inside stop().
    QTest::addColumn<bool>("ends");

    QTest::newRow("nothing spoken") << u"idle"_qs << false;
    QTest::newRow("before the stream started") << u"queued"_qs << false;
    QTest::newRow("while speaking") << u"speaking"_qs << true;
    QTest::newRow("while paused") << u"paused"_qs << true;
}

void tst_VoiceContract::purge()
{
    QFETCH(QString, when);
    QFETCH(bool, ends);

    const auto voice = createVoice();
    voice->setRate(0);
    SpeechRecorder recorder(*voice);
    if (when != u"idle")
        QVERIFY(voice->say(kLongText));
    if (when == u"speaking" || when == u"paused") {
        // Up to the first word heard and no further: the fake speaks as fast as the event loop
        // turns, and would be done with the whole text within one wait of QTRY_VERIFY.
        QEventLoop firstWord;
        connect(voice.get(), &Voice::sayingWord, &firstWord, &QEventLoop::quit);
        QTimer::singleShot(10000, &firstWord, &QEventLoop::quit);
        firstWord.exec();
        QVERIFY(!recorder.words.isEmpty());
    }
    if (when == u"paused") {
        voice->pause();
        QCOMPARE(voice->state(), State::Paused);
    }

    const int endedBefore = recorder.count(u"end"_qs);
    voice->stop();
    QCOMPARE(recorder.count(u"end"_qs) - endedBefore, ends ? 1 : 0);
    QCOMPARE(voice->state(), State::Ready);
    QVERIFY(voice->waitUntilDone(0));
    const QStringList afterPurge = recorder.events;
    QTest::qWait(300);
    QCOMPARE(recorder.events, afterPurge); // nothing more of what was purged
    verifyPairing(recorder.events);

    // The voice speaks again afterwards; a pause stays until resume().
    voice->setRate(10);
    QVERIFY(voice->say(u"好"_qs));
    if (when == u"paused") {
        QVERIFY(!voice->waitUntilDone(300));
        QCOMPARE(voice->state(), State::Paused);
        voice->resume();
    }
    QVERIFY(voice->waitUntilDone(-1));
    QCOMPARE(recorder.count(u"start"_qs), recorder.count(u"end"_qs));
    QCOMPARE(recorder.events.last(), u"end"_qs);
}

void tst_VoiceContract::partsAreOneText_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<int>("waitMs"); // before the last part is handed on
    QTest::addColumn<bool>("stopped"); // stop() before the last part

    QTest::newRow("parts handed on at once")
        << QStringList {u"天地玄"_qs, u"黄，宇宙"_qs, u"洪荒。"_qs} << 0 << false;
    QTest::newRow("said all it had before the last part")
        << QStringList {u"天地，"_qs, u"玄黄。"_qs} << 600 << false;
    QTest::newRow("a surrogate pair across the parts")
        << QStringList {u"天地𠴲"_qs.chopped(1), u"𠴲"_qs.right(1) + u"黄。"_qs} << 0 << false;
    QTest::newRow("stopped before its rest")
        << QStringList {u"天地，"_qs, u"玄黄。"_qs} << 0 << true;
}

// A text handed over in parts starts once and ends once, after its last part, however late that
// comes; its words count on across the parts; once stopped, more of it is not said.
void tst_VoiceContract::partsAreOneText()
{
    QFETCH(QStringList, parts);
    QFETCH(int, waitMs);
    QFETCH(bool, stopped);

    const auto voice = createVoice();
    SpeechRecorder recorder(*voice);
    QVERIFY2(voice->beginSaying(parts.first()), qPrintable(voice->errorString()));
    for (qsizetype i = 1; i + 1 < parts.size(); ++i)
        voice->sayMore(parts.at(i), false);
    if (waitMs > 0) {
        QVERIFY(!voice->waitUntilDone(waitMs));
        QCOMPARE(voice->state(), State::Speaking);
        QCOMPARE(recorder.count(u"end"_qs), 0);
    }
    if (stopped) {
        QTRY_COMPARE(recorder.count(u"start"_qs), 1);
        voice->stop();
    }
    const QStringList beforeLast = recorder.events;
    voice->sayMore(parts.last(), true);
    QVERIFY(voice->waitUntilDone(-1));
    QCOMPARE(voice->state(), State::Ready);
    verifyPairing(recorder.events);
    QCOMPARE(recorder.count(u"start"_qs), 1);
    QCOMPARE(recorder.count(u"end"_qs), 1);
    const QString whole = parts.join(QString());
    if (stopped) {
        QTest::qWait(300);
        QCOMPARE(recorder.events, beforeLast);
        return;
    }
    const QString fault = recorder.wordOrderFault(whole);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The last part is said, its words counted from the start of the first.
    QVERIFY(!recorder.words.isEmpty());
    QCOMPARE_GE(recorder.words.last().position, whole.size() - parts.last().size());
    QVERIFY(recorder.spoken(whole).last().endsWith(whole.at(whole.size() - 2)));
}

void tst_VoiceContract::pauseHoldsWordsAndWaiting()
{
    const auto voice = createVoice();
    voice->setRate(0);
    // The words of the text read through without a pause: the paused reading must raise the same.
    QStringList unpaused;
    {
        SpeechRecorder reference(*voice);
        QVERIFY(sayAndWait(*voice, kShortText));
        unpaused = reference.spoken(kShortText);
        QVERIFY(!unpaused.isEmpty());
    }
    SpeechRecorder recorder(*voice);
    // Paused as the first word is heard, however fast the voice speaks.
    QMetaObject::Connection pauseOnce;
    pauseOnce = connect(voice.get(), &Voice::sayingWord, this, [&] {
        voice->pause();
        disconnect(pauseOnce);
    });
    QVERIFY(voice->say(kShortText));
    QTRY_VERIFY(!recorder.words.isEmpty());
    QTest::qWait(100);
    const qsizetype words = recorder.words.size();
    QCOMPARE(words, 1);

    // Waiting while paused runs out its time and says the speech is not done; the caller's
    // timers keep running meanwhile.
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QVERIFY(!voice->waitUntilDone(400));
    QVERIFY(ticks > 2);
    QCOMPARE(recorder.words.size(), words);
    QCOMPARE(recorder.count(u"end"_qs), 0);
    QCOMPARE(voice->state(), State::Paused);

    // A resume from the caller's event loop lets an unlimited wait return.
    QTimer::singleShot(100, voice.get(), [&] { voice->resume(); });
    QVERIFY(voice->waitUntilDone(-1));
    QCOMPARE(recorder.count(u"end"_qs), 1);
    // Every word once: none lost or repeated by the pause.
    QCOMPARE(recorder.spoken(kShortText), unpaused);
}

void tst_VoiceContract::wordsMoveForward()
{
    const QString text = u"今天天气很好。Hello world, 𠴲字\r\n第二行"_qs;
    const auto voice = createVoice();
    SpeechRecorder recorder(*voice);
    QVERIFY(sayAndWait(*voice, text));
    QVERIFY(!recorder.words.isEmpty());
    const QString fault = recorder.wordOrderFault(text);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(recorder.spoken(text).contains(u"𠴲"_qs));
}

void tst_VoiceContract::nothingToSayEndsAtOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("combining marks") << u"\u0301\u0302\u0303\u0308\u0327"_qs.repeated(20);
    QTest::newRow("emoji joined up")
        << u"👨\u200d👩\u200d👧\u200d👦🏳\ufe0f\u200d🌈👋🏻🇨🇳"_qs.repeated(
               20);
}

// A text with nothing in it to say starts and ends like any other, with no word: the reading
// does not stay on, silent.
void tst_VoiceContract::nothingToSayEndsAtOnce()
{
    QFETCH(QString, text);
    const auto voice = createVoice();
    SpeechRecorder recorder(*voice);
    QVERIFY(voice->say(text));
    QVERIFY(voice->waitUntilDone(20000));
    QCOMPARE(voice->state(), State::Ready);
    QCOMPARE(recorder.events, (QStringList {u"start"_qs, u"end"_qs}));
    QVERIFY(recorder.errors.isEmpty());
}

void tst_VoiceContract::rateAndVolumeAreClamped_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("volume");

    QTest::newRow("far below") << -1000 << -10 << 0;
    QTest::newRow("just below") << -11 << -10 << 0;
    QTest::newRow("lowest rate") << -10 << -10 << 0;
    QTest::newRow("zero") << 0 << 0 << 0;
    QTest::newRow("highest rate") << 10 << 10 << 10;
    QTest::newRow("inside the volume") << 55 << 10 << 55;
    QTest::newRow("highest volume") << 100 << 10 << 100;
    QTest::newRow("far above") << 1000 << 10 << 100;
}

void tst_VoiceContract::rateAndVolumeAreClamped()
{
    QFETCH(int, set);
    QFETCH(int, rate);
    QFETCH(int, volume);

    const auto voice = createVoice();
    voice->setRate(set);
    voice->setVolume(set);
    QCOMPARE(voice->rate(), rate);
    QCOMPARE(voice->volume(), volume);
    QCOMPARE(voice->errorReason(), ErrorReason::None);
    // Either end of the ranges speaks.
    voice->setRate(10);
    SpeechRecorder recorder(*voice);
    QVERIFY(sayAndWait(*voice, u"好"_qs));
    QCOMPARE(recorder.count(u"end"_qs), 1);
}

void tst_VoiceContract::unknownVoiceIsAnError()
{
    const auto voice = createVoice();
    const VoiceInfo before = voice->voice();
    QVERIFY(!before.isNull());
    QCOMPARE(voice->availableVoices().value(0).isNull(), false);
    QSignalSpy errors(voice.get(), &Voice::errorOccurred);
    voice->setVoice(VoiceInfo(u"no/such-voice"_qs, u"无此语音"_qs));
    QCOMPARE(voice->errorReason(), ErrorReason::Configuration);
    QCOMPARE(voice->errorString(), u"没有安装语音“无此语音”。"_qs);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).value<ErrorReason>(), ErrorReason::Configuration);
    QCOMPARE(errors.at(0).at(1).toString(), voice->errorString());
    QCOMPARE(voice->voice(), before);
    // Nothing was being said, and nothing is stopped by it.
    QCOMPARE(voice->state(), State::Ready);

    // An installed voice is taken as listed.
    const VoiceInfo other = voice->availableVoices().constLast();
    voice->setVoice(other);
    QCOMPARE(voice->voice(), other);
}

void tst_VoiceContract::errorClearsOnTheNextCall()
{
    const auto voice = createVoice();
    voice->setVoice(VoiceInfo(u"no/such-voice"_qs, u"x"_qs));
    QVERIFY(voice->errorReason() != ErrorReason::None);
    QVERIFY(sayAndWait(*voice, u"好"_qs));
    QCOMPARE(voice->errorReason(), ErrorReason::None);
    QVERIFY(voice->errorString().isEmpty());
    // Silencing a voice with nothing to say is no error either.
    voice->stop();
    QCOMPARE(voice->errorReason(), ErrorReason::None);
    QCOMPARE(voice->state(), State::Ready);
}

QTEST_MAIN(tst_VoiceContract)
#include "tst_VoiceContract.moc"
