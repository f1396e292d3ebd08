/*
 * Runs the voice with a WAV file as its output and checks the samples, events and error state that
 * result. Most tests go through FileRendering, which joins the voice, the file stream and an event
 * recorder: they either take a whole text's samples from render(), or open the stream, enqueue
 * text, wait or interrupt, and then finish or discard it. Rate and volume are judged as ratios
 * between two renderings of one text. The last test instead compares phonemes printed by the
 * espeak-ng program.
 */
#include "AudioFileStream.h"
#include "EspeakVoice.h"
#include "FileRendering.h"
#include "FileSizeLimit.h"
#include "SpeechRecorder.h"
#include "TestSupport.h"
#include "WavReader.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <cmath>
#include <vector>

using namespace speech;
using testsupport::rms;

namespace {

const QString kText = u"子曰：学而时习之，不亦说乎？有朋自远方来，不亦乐乎？"_qs;

} // namespace

// The espeak-ng voice rendering into a WAV file stream: no device involved, except where a
// test sends speech back to the audio output.
class tst_EspeakFileOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rateScalesDuration_data();
    void rateScalesDuration();
    void volumeScalesLoudness_data();
    void volumeScalesLoudness();
    void wordsAreRaisedAsWritten();
    void purgeCancelsRendering();
    void writeFailureEndsTheStream();
    void streamOfAnotherRateIsRefused();
    void laterSpeechGoesToTheDevice_data();
    void laterSpeechGoesToTheDevice();
    void destroyingTheVoiceWhileRendering();
    void defaultVoiceReadsHanziAsMandarin();
};

void tst_EspeakFileOutput::rateScalesDuration_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    // Duration relative to rate 0: +10 is about three times as fast, -10 as slow as
    // espeak-ng goes (its minimum, 80 words a minute, a bit over twice as slow).
    QTest::newRow("+10") << 10 << 0.25 << 0.45;
    QTest::newRow("+5") << 5 << 0.45 << 0.7;
    QTest::newRow("-5") << -5 << 1.4 << 2.0;
    QTest::newRow("-10") << -10 << 1.8 << 3.4;
    // Has the bounds of the +10 row, so a rate past the end of the range must be held there and
    // not speed speech up further.
    QTest::newRow("beyond +10 is +10") << 25 << 0.25 << 0.45;
}

void tst_EspeakFileOutput::rateScalesDuration()
{
    QFETCH(int, rate);
    QFETCH(double, low);
    QFETCH(double, high);

    // The first rendering keeps the voice's initial rate, which serves as rate 0. The same voice
    // then renders again, so the rate is the one thing that differs.
    FileRendering file;
    const std::vector<qint16> normal = file.render(kText);
    QVERIFY(!normal.empty());
    file.voice.setRate(rate);
    const std::vector<qint16> changed = file.render(kText);
    // With 100000 samples at first and 35000 at +10 the ratio is 0.35, inside 0.25 to 0.45. The
    // check for an empty result above keeps the divisor from being zero.
    const double ratio = double(changed.size()) / double(normal.size());
    QVERIFY2(ratio > low && ratio < high, qPrintable(QString::number(ratio)));
}

void tst_EspeakFileOutput::volumeScalesLoudness_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    // Volume acts linearly on amplitude: 40 has to give about 0.4 of the full RMS.
    QTest::newRow("40") << 40 << 0.35 << 0.45;
    QTest::newRow("100") << 100 << 0.95 << 1.05;
    // Both bounds are zero and the comparison includes them, so a single sample other than zero
    // fails the row.
    QTest::newRow("0 is silent") << 0 << 0.0 << 0.0;
    QTest::newRow("below 0 is 0") << -20 << 0.0 << 0.0;
}

void tst_EspeakFileOutput::volumeScalesLoudness()
{
    QFETCH(int, volume);
    QFETCH(double, low);
    QFETCH(double, high);

    FileRendering file;
    const std::vector<qint16> full = file.render(kText);
    // Shows that the reference is audible speech, and keeps the division below from dividing by
    // zero.
    QVERIFY(rms(full) > 100);
    file.voice.setVolume(volume);
    const std::vector<qint16> scaled = file.render(kText);
    // Even at volume 0 the speech keeps its samples; they are silent, not left out.
    QVERIFY(!scaled.empty());
    const double ratio = rms(scaled) / rms(full);
    QVERIFY2(ratio >= low && ratio <= high, qPrintable(QString::number(ratio)));
}

void tst_EspeakFileOutput::wordsAreRaisedAsWritten()
{
    FileRendering file;
    QVERIFY(file.open());
    QList<qint64> writtenAtWord;
    QList<qint64> wordSample;
    // Both numbers are taken inside the handler, at the moment the word is raised. Read after the
    // wait, the written count would be the final total and would prove nothing about order.
    connect(&file.voice, &Voice::sayingWord, &file.recorder.context, [&](int, int) {
        writtenAtWord.append(file.stream->samplesWritten());
        wordSample.append(file.voice.lastWordSample());
    });
    const QString text = QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs)).left(600);
    QVERIFY(file.voice.enqueue(text));
    QVERIFY(file.voice.waitUntilDone(-1));
    // The stream is finished before the file is read back, as the last check compares the samples
    // in the file with the stream's own count.
    QVERIFY(file.stream->finish());

    QCOMPARE(file.recorder.events.first(), u"start"_qs);
    QCOMPARE(file.recorder.events.last(), u"end"_qs);
    QCOMPARE(file.recorder.count(u"end"_qs), 1);
    // Words of the front end: mostly one or two characters in this classical text.
    QVERIFY(file.recorder.words.size() > 200);
    // Starts below zero so that a first word at position 0 passes the strict comparison.
    int previous = -1;
    // The recorder's words and the two lists run in parallel, one entry a word. Samples count from
    // 0, so a word that starts at sample 5000 needs at least 5001 written.
    for (qsizetype i = 0; i < file.recorder.words.size(); ++i) {
        QVERIFY(file.recorder.words[i].position > previous);
        previous = file.recorder.words[i].position;
        // The word's first sample is in the file when the word is raised.
        QVERIFY(writtenAtWord[i] > wordSample[i]);
    }
    // The last word starts within the final ten UTF-16 units, so the text was not cut short.
    QVERIFY(previous > text.size() - 10);
    QCOMPARE(qint64(testsupport::readWav(file.path()).samples.size()),
             file.stream->samplesWritten());
}

void tst_EspeakFileOutput::purgeCancelsRendering()
{
    FileRendering file;
    QVERIFY(file.open());
    const QString text = QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs));
    // The whole corpus is queued so that rendering is still far from its end when the first word
    // arrives.
    QVERIFY(file.voice.enqueue(text));
    QTRY_VERIFY(!file.recorder.words.isEmpty());
    file.voice.stop();
    // No event loop runs between stop() and this check, so the end must have been raised by the
    // time stop() returns.
    QCOMPARE(file.recorder.count(u"end"_qs), 1);
    QVERIFY(!file.voice.isSpeaking());
    // The count must hold still while events run for 200 ms: a late write from the synthesis would
    // raise it.
    const qint64 written = file.stream->samplesWritten();
    QTest::qWait(200);
    QCOMPARE(file.stream->samplesWritten(), written);
    QVERIFY(file.recorder.words.last().position < text.size() / 2);
    file.stream->discard();
}

void tst_EspeakFileOutput::writeFailureEndsTheStream()
{
    FileRendering file;
    QVERIFY(file.open());
    const QString text = QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs));
    {
        // 64 * 1024 is 65536 bytes, room for at most 32768 samples of 16 bits, far less than the
        // corpus needs. The inner scope ends the limit before the stream is discarded.
        const testsupport::FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.active());
        QVERIFY(file.voice.enqueue(text));
        // The wait must still succeed after the failed write; otherwise a caller waiting for the
        // end would hang.
        QVERIFY(file.voice.waitUntilDone(-1));
    }
    QCOMPARE(file.recorder.errors.size(), 1);
    QCOMPARE(file.voice.errorReason(), ErrorReason::File);
    QCOMPARE(file.recorder.count(u"start"_qs), 1);
    QCOMPARE(file.recorder.count(u"end"_qs), 1);
    QCOMPARE(file.recorder.events.last(), u"end"_qs);
    file.stream->discard();
}

void tst_EspeakFileOutput::streamOfAnotherRateIsRefused()
{
    FileRendering file;
    // Set ahead of open(), so the file is opened at a rate that the voice does not accept.
    file.stream->setSampleRate(16000);
    QVERIFY(file.open());
    // The mismatch is reported by enqueue() itself, before any speech starts.
    QVERIFY(!file.voice.enqueue(kText));
    QCOMPARE(file.voice.errorReason(), ErrorReason::Configuration);
    QVERIFY(!file.voice.isSpeaking());
    file.stream->discard();
}

void tst_EspeakFileOutput::laterSpeechGoesToTheDevice_data()
{
    QTest::addColumn<bool>("keepClosedStream");
    QTest::newRow("stream set back to none") << false;
    QTest::newRow("stream left closed") << true;
}

void tst_EspeakFileOutput::laterSpeechGoesToTheDevice()
{
    QFETCH(bool, keepClosedStream);
    TS_REQUIRE_DEVICE(!QMediaDevices::audioOutputs().isEmpty(),
                      u"no audio output (PulseAudio test server)"_qs);

    FileRendering file;
    file.voice.setRate(10);
    QVERIFY(!file.render(u"一二"_qs).empty());
    // Baseline for the check that later speech adds nothing to the file.
    const qint64 inFile = file.stream->samplesWritten();
    // In the other row the closed stream stays set, and the voice itself has to pass it over in
    // favour of the device.
    if (!keepClosedStream)
        file.voice.setOutputStream(nullptr);
    // Created after the file rendering, so it sees only what the second text writes.
    QSignalSpy device(&file.voice, &EspeakVoice::samplesWritten);
    QVERIFY(sayAndWait(file.voice, u"三四"_qs));
    QVERIFY(!device.isEmpty());
    QCOMPARE(file.stream->samplesWritten(), inFile);
    // The recorder covers both texts: one end from the file and one from the device.
    QCOMPARE(file.recorder.count(u"end"_qs), 2);
}

void tst_EspeakFileOutput::destroyingTheVoiceWhileRendering()
{
    QTemporaryDir dir;
    // The test holds its own share of the stream, so it can still count and finish it once the
    // voice is gone.
    auto stream = std::make_shared<audiofile::AudioFileStream>();
    QVERIFY(stream->open(dir.filePath(u"out.wav"_qs)));
    {
        EspeakVoice voice;
        SpeechRecorder recorder(voice);
        voice.setOutputStream(stream);
        QVERIFY(voice.enqueue(QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs))));
        QTRY_VERIFY(!recorder.words.isEmpty());
    }
    // The synthesis thread let go of the stream: nothing more is written into it.
    const qint64 written = stream->samplesWritten();
    QTest::qWait(100);
    QCOMPARE(stream->samplesWritten(), written);
    // A file whose rendering was broken off can still be finished, and reads back with exactly the
    // samples written.
    QVERIFY(stream->finish());
    QCOMPARE(qint64(testsupport::readWav(dir.filePath(u"out.wav"_qs)).samples.size()), written);
}

void tst_EspeakFileOutput::defaultVoiceReadsHanziAsMandarin()
{
    // espeak-ng's phonemes for 今天: a Mandarin voice gives tones (55), one that reads
    // hanzi as English switches to English "(en)" for them.
    auto phonemes = [](const QString &voiceId) {
        // The options keep espeak-ng quiet (-q) and print phoneme mnemonics (-x) for the chosen
        // voice (-v). If the program does not start, the output is empty and the test for "55"
        // fails.
        QProcess espeak;
        espeak.start(u"espeak-ng"_qs, {u"-q"_qs, u"-x"_qs, u"-v"_qs, voiceId, u"今天"_qs});
        espeak.waitForFinished(10000);
        return QString::fromUtf8(espeak.readAllStandardOutput());
    };
    EspeakVoice voice;
    const QString mandarin = phonemes(voice.voice().id());
    QVERIFY2(mandarin.contains(u"55"_qs) && !mandarin.contains(u"(en)"_qs), qPrintable(mandarin));
    // The control case: this voice must show the switch to English, or the absence of "(en)" above
    // would mean nothing.
    QVERIFY2(phonemes(u"cmn"_qs).contains(u"(en)"_qs), "the check tells the voices apart");
}

QTEST_MAIN(tst_EspeakFileOutput)
#include "tst_EspeakFileOutput.moc"
