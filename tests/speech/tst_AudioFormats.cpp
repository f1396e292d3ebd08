/*
 * Checks the compressed formats against a WAV of the same samples, then the choice of format by
 * file name and the resampler by itself. speechLike() makes the input and render() takes it
 * through an AudioFileStream block by block; the results are decoded again and compared in length,
 * rate, loudness or exact samples. Formats the installed libsndfile cannot write, and the ffprobe
 * check where that program is missing, are skipped.
 */
#include "AudioFileStream.h"
#include "AudioFormat.h"
#include "ProbedDuration.h"
#include "Resampler.h"
#include "WavReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <vector>

using audiofile::AudioFileStream;
using audiofile::AudioFormat;
using audiofile::Resampler;
using testsupport::rms;

Q_DECLARE_METATYPE(AudioFormat)

namespace {

constexpr int kRate = 22050;

// Ten seconds that look like speech to an encoder: voiced bursts of a few harmonics with a
// gliding pitch, between short pauses.
std::vector<qint16> speechLike()
{
    std::vector<qint16> samples(size_t(10 * kRate));
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        // Half-second periods of 350 ms of voice and 150 ms of silence, 20 of them in the ten
        // seconds.
        const bool voiced = std::fmod(t, 0.5) < 0.35;
        const double pitch = 140 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
        // The phase is summed up sample by sample because the pitch glides between 100 and 180 Hz;
        // computing it afresh from t and the current pitch would bend the tone wrongly.
        phase += 2 * std::numbers::pi * pitch / kRate;
        double v = 0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin(h * phase) / h;
        // The six harmonics add up to at most 1 + 1/2 + ... + 1/6 = 2.45, so the value stays
        // within 14700 and the cast to qint16 cannot overflow.
        samples[i] = voiced ? qint16(6000 * v) : 0;
    }
    return samples;
}

// On false, error says which step failed; on true it is left untouched. The path must not exist
// beforehand, or the check before finish() takes the older file for one that appeared too early.
bool render(const QString &path, const std::vector<qint16> &samples, QString &error)
{
    AudioFileStream stream;
    stream.setSampleRate(kRate);
    if (!stream.open(path)) {
        error = stream.error().message;
        return false;
    }
    // In blocks of the size the engine delivers.
    for (size_t at = 0; at < samples.size(); at += 1102) {
        // The last block is cut to what is left: 220500 samples make 200 blocks of 1102 and one of
        // 100.
        const qsizetype n = qsizetype(std::min<size_t>(1102, samples.size() - at));
        if (!stream.writeSamples(samples.data() + at, n)) {
            error = stream.error().message;
            return false;
        }
    }
    if (QFile::exists(path)) {
        error = u"the file appeared before it was finished"_qs;
        return false;
    }
    if (!stream.finish()) {
        error = stream.error().message;
        return false;
    }
    return true;
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class tst_AudioFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBackAsLongAsTheWav_data();
    void readsBackAsLongAsTheWav();
    void discardedRenderingLeavesOlderFile_data();
    void discardedRenderingLeavesOlderFile();
    void formatByExtension_data();
    void formatByExtension();
    void resamplerKeepsToneAndLength();
    void resamplerDoesNotDependOnBlocks();
};

void tst_AudioFormats::readsBackAsLongAsTheWav_data()
{
    QTest::addColumn<AudioFormat>("format");
    QTest::addColumn<int>("container");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("lossy");
    QTest::newRow("FLAC") << AudioFormat::Flac << int(SF_FORMAT_FLAC) << kRate << false;
    // Vorbis and Opus share the Ogg container, so these two rows expect the same type and differ
    // in the rate.
    QTest::newRow("Ogg Vorbis") << AudioFormat::OggVorbis << int(SF_FORMAT_OGG) << kRate << true;
    // Opus takes no 22.05 kHz: the stream resamples to the next rate it takes.
    QTest::newRow("Opus") << AudioFormat::Opus << int(SF_FORMAT_OGG) << 24000 << true;
    QTest::newRow("MP3") << AudioFormat::Mp3 << int(SF_FORMAT_MPEG) << kRate << true;
}

void tst_AudioFormats::readsBackAsLongAsTheWav()
{
    QFETCH(AudioFormat, format);
    QFETCH(int, container);
    QFETCH(int, rate);
    QFETCH(bool, lossy);
    if (!audiofile::canWrite(format))
        QSKIP("the installed libsndfile cannot write this format");

    QTemporaryDir dir;
    const std::vector<qint16> samples = speechLike();
    QString error;
    const QString wavPath = dir.filePath(u"书.wav"_qs);
    QVERIFY2(render(wavPath, samples, error), qPrintable(error));
    const QString path = dir.filePath(u"书."_qs + audiofile::audioFormatExtension(format));
    QVERIFY2(render(path, samples, error), qPrintable(error));
    QCOMPARE(folderEntries(dir.path()).size(), 2); // no temporary file left

    const testsupport::DecodedAudio wav = testsupport::decodeAudio(wavPath);
    const testsupport::DecodedAudio file = testsupport::decodeAudio(path);
    QVERIFY(wav.ok);
    QVERIFY(file.ok);
    QCOMPARE(file.format & SF_FORMAT_TYPEMASK, container);
    QCOMPARE(file.channels, 1);
    QCOMPARE(file.rate, rate);
    // One percent of ten seconds, 0.1 s, leaves room for the padding of encoders that work in
    // whole frames.
    QVERIFY2(std::abs(file.seconds() - wav.seconds()) <= 0.01 * wav.seconds(),
             qPrintable(u"%1 s against the WAV's %2 s"_qs.arg(file.seconds()).arg(wav.seconds())));
    if (lossy) {
        // The sound survived the encoder: as loud as before, in a much smaller file.
        QVERIFY2(std::abs(rms(file.samples) - rms(samples)) < 0.15 * rms(samples),
                 qPrintable(u"rms %1 against %2"_qs.arg(rms(file.samples)).arg(rms(samples))));
        // The WAV holds 441000 bytes of samples, so a lossy file has to stay under about 110 KB,
        // or 88 kbit/s.
        QVERIFY(QFileInfo(path).size() * 4 < QFileInfo(wavPath).size());
    } else {
        QVERIFY(file.samples == samples);
    }

    // A second reader, independent of the libsndfile that wrote the file. It comes last so that
    // the checks above have run even where the case is then skipped.
    const QString ffprobe = QStandardPaths::findExecutable(u"ffprobe"_qs);
    if (ffprobe.isEmpty())
        QSKIP("ffprobe is not installed (scripts/setup-deps.sh installs it)");
    const double probed = testsupport::probedSeconds(ffprobe, path);
    QVERIFY2(probed > 0, "ffprobe cannot read the file");
    QVERIFY2(std::abs(probed - wav.seconds()) <= 0.01 * wav.seconds(),
             qPrintable(u"ffprobe: %1 s against the WAV's %2 s"_qs.arg(probed).arg(wav.seconds())));
}

void tst_AudioFormats::discardedRenderingLeavesOlderFile_data()
{
    QTest::addColumn<AudioFormat>("format");
    for (AudioFormat format : audiofile::writableAudioFormats())
        QTest::newRow(qPrintable(audiofile::audioFormatName(format))) << format;
}

void tst_AudioFormats::discardedRenderingLeavesOlderFile()
{
    QFETCH(AudioFormat, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"书."_qs + audiofile::audioFormatExtension(format));
    {
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older rendering");
    }
    const std::vector<qint16> samples = speechLike();
    {
        // No rate is set and finish() is not called: only the older file and the empty-handed end
        // of the stream matter here.
        AudioFileStream stream;
        QVERIFY(stream.open(path));
        QVERIFY(stream.writeSamples(samples.data(), qsizetype(samples.size())));
        // Destroyed unfinished, as a cancelled export is.
    }
    QFile older(path);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("older rendering"));
    QCOMPARE(folderEntries(dir.path()).size(), 1);
}

void tst_AudioFormats::formatByExtension_data()
{
    QTest::addColumn<QString>("name");
    // What the function has to return when the name decides nothing. In the rows with a known
    // extension it differs from the expected format, so falling back cannot pass for recognising
    // the extension.
    QTest::addColumn<AudioFormat>("otherwise");
    QTest::addColumn<AudioFormat>("expected");
    QTest::newRow("wav") << u"a.wav"_qs << AudioFormat::Mp3 << AudioFormat::Wav;
    QTest::newRow("capitals") << u"a.MP3"_qs << AudioFormat::Wav << AudioFormat::Mp3;
    QTest::newRow("oga is Vorbis") << u"a.oga"_qs << AudioFormat::Wav << AudioFormat::OggVorbis;
    QTest::newRow("no extension") << u"第一章"_qs << AudioFormat::Opus << AudioFormat::Opus;
    QTest::newRow("dot in the folder only")
        << u"书.d/第一章"_qs << AudioFormat::Flac << AudioFormat::Flac;
    QTest::newRow("unknown extension") << u"a.txt"_qs << AudioFormat::Wav << AudioFormat::Wav;
}

void tst_AudioFormats::formatByExtension()
{
    QFETCH(QString, name);
    QFETCH(AudioFormat, otherwise);
    QFETCH(AudioFormat, expected);
    QCOMPARE(audiofile::audioFormatForFileName(name, otherwise), expected);
}

void tst_AudioFormats::resamplerKeepsToneAndLength()
{
    // A 1 kHz tone, one second at 22.05 kHz, to Opus's 24 kHz.
    std::vector<qint16> tone(static_cast<size_t>(kRate));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = qint16(10000 * std::sin(2 * std::numbers::pi * 1000 * double(i) / kRate));
    Resampler resampler(kRate, 24000);
    std::vector<qint16> out;
    // push() may hold back the samples whose neighbours have not come yet; only after flush() does
    // the length have to be exact, 22050 * 24000 / 22050 = 24000.
    resampler.push(tone.data(), qsizetype(tone.size()), out);
    resampler.flush(out);
    QCOMPARE(out.size(), size_t(24000));

    // Away from the edges the tone is the same tone: amplitude and zero crossings.
    const std::vector<qint16> middle(out.begin() + 2400, out.end() - 2400);
    // A sine of amplitude 10000 has an rms of 7071; the tolerance of 100 is about 1.4 percent of
    // that.
    QVERIFY2(std::abs(rms(middle) - 10000 / std::numbers::sqrt2) < 100,
             qPrintable(QString::number(rms(middle))));
    // The middle is 19200 samples or 0.8 s, which is 800 periods with two crossings each. Zero
    // counts as positive, so a sample of exactly 0 is not counted twice.
    int crossings = 0;
    for (size_t i = 1; i < middle.size(); ++i)
        crossings += (middle[i - 1] < 0) != (middle[i] < 0);
    QVERIFY2(std::abs(crossings - 2 * 800) <= 2, qPrintable(QString::number(crossings)));
    // No delay: output sample 6006 (0.25025 s, a crest of the tone) holds the crest; a delay
    // of one output sample would take 340 off it.
    QVERIFY2(std::abs(out[6006] - 10000) < 150, qPrintable(QString::number(out[6006])));
}

void tst_AudioFormats::resamplerDoesNotDependOnBlocks()
{
    const std::vector<qint16> input = speechLike();
    Resampler whole(kRate, 24000);
    std::vector<qint16> once;
    whole.push(input.data(), qsizetype(input.size()), once);
    whole.flush(once);

    Resampler pieces(kRate, 24000);
    std::vector<qint16> blocks;
    size_t at = 0;
    // The block sizes run 1, 4, 13, 40, 121, 364, 1093, 1280 and so on. The remainder plus one
    // lies between 1 and 2000, so each turn moves forward, and the sizes fall on no regular grid.
    for (size_t step = 1; at < input.size(); step = step * 3 % 2000 + 1) {
        const size_t n = std::min(step, input.size() - at);
        // push() has to append to blocks and carry its state from one call to the next. The result
        // must match the single push bit for bit, with no tolerance for rounding at the joins.
        pieces.push(input.data() + at, qsizetype(n), blocks);
        at += n;
    }
    pieces.flush(blocks);
    QVERIFY(once == blocks);
}

QTEST_GUILESS_MAIN(tst_AudioFormats)
#include "tst_AudioFormats.moc"
