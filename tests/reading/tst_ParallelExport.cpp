#include "AudioFileStream.h"
#include "AudioFormat.h"
#include "EspeakBackend.h"
#include "EspeakVoice.h"
#include "ParallelExport.h"
#include "PieceEncoder.h"
#include "ProbedDuration.h"
#include "ReadingController.h"
#include "TestSupport.h"
#include "WavReader.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <signal.h>
#include <unistd.h>

#include <memory>
#include <numeric>
#include <vector>

using audiofile::AudioFileStream;

Q_DECLARE_METATYPE(audiofile::AudioFormat)
using namespace speech;

namespace {

// Several paragraphs of real text: a dozen pieces or so.
QString corpusText(qsizetype units)
{
    QFile file(qEnvironmentVariable("TINGSHU_CORPUS") + u"/lunyu.utf8.txt"_qs);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).left(units);
}

// The worker processes of this process that are still alive.
QList<qint64> liveWorkers()
{
    QList<qint64> workers;
    const QString self = QString::number(::getpid());
    for (const QString &pid : QDir(u"/proc"_qs).entryList(QDir::Dirs)) {
        QFile stat(u"/proc/"_qs + pid + u"/stat"_qs);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ..., comm cut to 15 bytes
        const QString line = QString::fromUtf8(stat.readAll());
        const qsizetype close = line.lastIndexOf(u')');
        const QStringList rest = line.mid(close + 2).split(u' ');
        if (rest.size() > 1 && rest[1] == self && line.contains(u"(tingshu-render-"))
            workers << pid.toLongLong();
    }
    return workers;
}

// The samples of one rendering in this process, with the reading's own voice.
std::vector<qint16> renderHere(const QString &text, int rate = 0)
{
    QTemporaryDir dir;
    auto stream = std::make_shared<AudioFileStream>();
    EspeakVoice voice;
    voice.setRate(rate);
    voice.setOutputStream(stream);
    const QString path = dir.filePath(u"here.wav"_qs);
    if (!stream->open(path) || !voice.say(text) || !voice.waitUntilDone(-1)
        || voice.state() == State::Error || !stream->finish())
        return {};
    return testsupport::readWav(path).samples;
}

// How alike two renderings' loudness contours are (100 ms frames, Pearson's r, at the best
// offset within a second): the same text gives close to 1, another text much less. Two
// processes may start a piece's sound a few frames apart, which alone would spoil a
// correlation taken frame by frame.
double envelopeCorrelation(const std::vector<qint16> &a, const std::vector<qint16> &b)
{
    constexpr size_t kFrame = 2205;
    constexpr int kMaxOffset = 10;
    const auto contour = [](const std::vector<qint16> &samples) {
        std::vector<double> frames(samples.size() / kFrame);
        for (size_t f = 0; f < frames.size(); ++f) {
            for (size_t i = f * kFrame; i < (f + 1) * kFrame; ++i)
                frames[f] += std::abs(double(samples[i]));
        }
        return frames;
    };
    const std::vector<double> x = contour(a), y = contour(b);
    // r of x[f] against y[f + offset], over the frames both have.
    const auto correlation = [&](int offset) {
        const int first = std::max(0, -offset);
        const int last = std::min(int(x.size()), int(y.size()) - offset);
        if (last - first < 3)
            return 0.0;
        double mx = 0, my = 0;
        for (int f = first; f < last; ++f) {
            mx += x[size_t(f)];
            my += y[size_t(f + offset)];
        }
        mx /= last - first;
        my /= last - first;
        double sxy = 0, sxx = 0, syy = 0;
        for (int f = first; f < last; ++f) {
            const double dx = x[size_t(f)] - mx, dy = y[size_t(f + offset)] - my;
            sxy += dx * dy;
            sxx += dx * dx;
            syy += dy * dy;
        }
        return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0.0;
    };
    double best = 0;
    for (int offset = -kMaxOffset; offset <= kMaxOffset; ++offset)
        best = std::max(best, correlation(offset));
    return best;
}

// The pages of an Ogg file: whether they are numbered 0, 1, 2, ... and their granule
// positions never go back.
struct OggPages
{
    bool ok = false;
    bool sequential = true;
    bool granulesGrow = true;
    qint64 lastGranule = 0;
};

OggPages readOggPages(const QString &path)
{
    OggPages pages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return pages;
    const QByteArray data = file.readAll();
    qsizetype at = 0;
    quint32 expected = 0;
    while (at + 27 <= data.size()) {
        if (data.mid(at, 4) != "OggS")
            return pages;
        const auto *page = reinterpret_cast<const uchar *>(data.constData() + at);
        const qint64 granule = qFromLittleEndian<qint64>(page + 6);
        const quint32 sequence = qFromLittleEndian<quint32>(page + 18);
        const int segments = page[26];
        if (at + 27 + segments > data.size())
            return pages;
        qsizetype body = 0;
        for (int i = 0; i < segments; ++i)
            body += page[27 + i];
        pages.sequential = pages.sequential && sequence == expected++;
        if (granule != -1) {
            pages.granulesGrow = pages.granulesGrow && granule >= pages.lastGranule;
            pages.lastGranule = granule;
        }
        at += 27 + segments + body;
    }
    pages.ok = at == data.size() && expected > 2;
    return pages;
}

struct Export
{
    QTemporaryDir dir;
    QString path(const QString &name = u"书.wav"_qs) const { return dir.filePath(name); }
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
};

} // namespace

class tst_ParallelExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void piecesEndAtSentences_data();
    void piecesEndAtSentences();
    void equalsOneProcessRendering();
    void settingsOfTheReadingVoice();
    void everyFormatLastsAsLongAsTheWav_data();
    void everyFormatLastsAsLongAsTheWav();
    void encodedPiecesJoinWhole_data();
    void encodedPiecesJoinWhole();
    void killedWorkerFailsTheExport();
    void hungWorkerFailsTheExport();
    void brokenWorkerFailsTheExport_data();
    void brokenWorkerFailsTheExport();
    void cancelEndsEveryWorker();
    void missingWorkerProgram();

private:
    testsupport::EspeakBackend m_backend;
};

void tst_ParallelExport::initTestCase()
{
    if (EspeakEngine::instance().initError().isError())
        QSKIP(qPrintable(EspeakEngine::instance().initError().message));
    if (corpusText(10).isEmpty())
        QSKIP("the corpus (TINGSHU_CORPUS) is missing");
}

void tst_ParallelExport::piecesEndAtSentences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<int>>("ends");

    QTest::newRow("short text is one piece") << u"学而时习之。"_qs << 10 << QList<int> {6};
    QTest::newRow("last sentence end")
        << u"一二。三四。五六七八九十"_qs << 10 << QList<int> {6, 12};
    QTest::newRow("paragraph before a later sentence end")
        << u"一二三四五六\n七。八九十一二"_qs << 10 << QList<int> {7, 14};
    QTest::newRow("sentence end in the first half only")
        << u"一。二三四五六七八九十一"_qs << 10 << QList<int> {2, 12};
    QTest::newRow("clause mark when no sentence ends")
        << u"一二三四五六，七八九十一二"_qs << 10 << QList<int> {7, 13};
    QTest::newRow("no mark: cut at the limit")
        << u"一二三四五六七八九十一二"_qs << 10 << QList<int> {10, 12};
    QTest::newRow("never inside a surrogate pair")
        << u"一二三四五六七八九\U0002000B一"_qs << 10 << QList<int> {9, 12};
    QTest::newRow("never between CR and LF")
        << u"一二三四五六七八九\r\n一"_qs << 10 << QList<int> {9, 12};
}

void tst_ParallelExport::piecesEndAtSentences()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QList<int>, ends);
    QList<int> got;
    for (int from = 0; from < text.size(); from = got.last())
        got << ParallelExport::pieceEnd(text, from, limit);
    QCOMPARE(got, ends);
}

// The file holds the pieces in the text's order, each as one process renders it, silent
// where they meet; and the whole lasts as long as one process's rendering. (espeak-ng's
// noise source runs on from one rendering to the next in a process, so samples differ a
// little between processes: the pieces are compared by length and loudness contour.)
void tst_ParallelExport::equalsOneProcessRendering()
{
    const QString text = corpusText(1500);
    Export e;
    AudioFileStream stream;
    QVERIFY(stream.open(e.path()));
    ParallelExport parallel(VoiceFactory::instance().renderWorkerProgram());
    parallel.setWorkerCount(4);
    QSignalSpy progress(&parallel, &ParallelExport::progress);
    QSignalSpy written(&parallel, &ParallelExport::pieceWritten);
    QVERIFY2(parallel.run(text, {}, stream), qPrintable(parallel.error().message));
    QVERIFY(stream.finish());
    const std::vector<qint16> file = testsupport::readWav(e.path()).samples;

    // Progress only moves forward, and ends at the whole text.
    QVERIFY(progress.size() > 1);
    for (qsizetype i = 1; i < progress.size(); ++i)
        QVERIFY(progress[i][0].toInt() >= progress[i - 1][0].toInt());
    QCOMPARE(progress.last(), (QVariantList {int(text.size()), int(text.size())}));

    qint64 start = 0;
    int index = 0;
    std::vector<qint16> previous;
    for (int from = 0; from < text.size(); ++index) {
        const int end = ParallelExport::pieceEnd(text, from);
        const std::vector<qint16> here = renderHere(text.mid(from, end - from));
        from = end;
        QVERIFY(index < written.size());
        QCOMPARE(written[index][0].toInt(), index);
        const qint64 join = written[index][1].toLongLong();
        const std::vector<qint16> piece(file.begin() + start, file.begin() + join);
        start = join;
        const double ratio = double(piece.size()) / double(here.size());
        QVERIFY2(std::abs(ratio - 1) <= 0.02,
                 qPrintable(u"piece %1: %2 of the length"_qs.arg(index).arg(ratio)));
        // The contour follows this piece's text, and not the one before it. (Small timing
        // differences add up along a piece, so its own text need not match closely; another
        // text does not match at all: below 0.15 on this corpus.)
        const double r = envelopeCorrelation(piece, here);
        QVERIFY2(r > 0.35, qPrintable(u"piece %1: contour correlates %2"_qs.arg(index).arg(r)));
        if (!previous.empty()) {
            const double other = envelopeCorrelation(piece, previous);
            QVERIFY2(other < r - 0.15,
                     qPrintable(u"piece %1: %2 with its own text, %3 with the "
                                u"one before"_qs.arg(index)
                                    .arg(r)
                                    .arg(other)));
        }
        previous = here;

        // No click where it meets the next: each side ends (or starts) in silence, so the
        // millisecond around the join stays near silence, without a jump.
        if (join == qint64(file.size()))
            continue;
        int loudest = 0;
        int step = 0;
        for (qint64 i = join - 22; i < join + 22; ++i) {
            loudest = std::max(loudest, std::abs(int(file[size_t(i)])));
            step = std::max(step, std::abs(int(file[size_t(i)]) - int(file[size_t(i - 1)])));
        }
        QVERIFY2(
            loudest < 1000 && step < 500,
            qPrintable(u"join at sample %1: peak %2, step %3"_qs.arg(join).arg(loudest).arg(step)));
    }
    QVERIFY(index >= 6);
    QCOMPARE(written.size(), index);
    QCOMPARE(start, qint64(file.size()));

    const std::vector<qint16> whole = renderHere(text);
    const double ratio = double(file.size()) / double(whole.size());
    QVERIFY2(std::abs(ratio - 1) <= 0.02, qPrintable(QString::number(ratio)));
}

void tst_ParallelExport::settingsOfTheReadingVoice()
{
    const QString text = corpusText(400);
    Export e;
    ReadingController reading;
    QVERIFY(reading.exportToFile(e.path(u"normal.wav"_qs), text));
    reading.setRate(6);
    reading.setVolume(50);
    QVERIFY(reading.exportToFile(e.path(u"fast.wav"_qs), text));
    const std::vector<qint16> normal = testsupport::readWav(e.path(u"normal.wav"_qs)).samples;
    const std::vector<qint16> fast = testsupport::readWav(e.path(u"fast.wav"_qs)).samples;
    // The rate the reading speaks at, and its volume.
    const double ratio = double(fast.size()) / double(renderHere(text, 6).size());
    QVERIFY2(std::abs(ratio - 1) <= 0.02, qPrintable(QString::number(ratio)));
    QVERIFY(fast.size() < normal.size() * 3 / 4);
    const auto peak = [](const std::vector<qint16> &s) {
        int p = 0;
        for (qint16 v : s)
            p = std::max(p, std::abs(int(v)));
        return p;
    };
    QVERIFY2(std::abs(peak(fast) * 2 - peak(normal)) < peak(normal) / 10,
             qPrintable(u"%1 against %2"_qs.arg(peak(fast)).arg(peak(normal))));
}

void tst_ParallelExport::everyFormatLastsAsLongAsTheWav_data()
{
    QTest::addColumn<QString>("extension");
    for (audiofile::AudioFormat format : audiofile::writableAudioFormats()) {
        if (format != audiofile::AudioFormat::Wav)
            QTest::newRow(qPrintable(audiofile::audioFormatName(format)))
                << audiofile::audioFormatExtension(format);
    }
}

// Real speech through the workers, in each format: libsndfile reads it back as long as the
// WAV of the same text, within 1 %.
void tst_ParallelExport::everyFormatLastsAsLongAsTheWav()
{
    QFETCH(QString, extension);
    const QString text = corpusText(600);
    Export e;
    ReadingController reading;
    QVERIFY(reading.exportToFile(e.path(u"书.wav"_qs), text));
    QVERIFY2(reading.exportToFile(e.path(u"书."_qs + extension), text),
             qPrintable(reading.lastError().message));
    QCOMPARE(e.entries().size(), 2);
    const testsupport::DecodedAudio wav = testsupport::decodeAudio(e.path(u"书.wav"_qs));
    const testsupport::DecodedAudio file = testsupport::decodeAudio(e.path(u"书."_qs + extension));
    QVERIFY(wav.ok && file.ok);
    QCOMPARE(file.channels, 1);
    QVERIFY2(std::abs(file.seconds() - wav.seconds()) <= 0.01 * wav.seconds(),
             qPrintable(u"%1 s against %2 s"_qs.arg(file.seconds()).arg(wav.seconds())));
    QVERIFY(testsupport::rms(file.samples) > 0.7 * testsupport::rms(wav.samples));
}

void tst_ParallelExport::encodedPiecesJoinWhole_data()
{
    QTest::addColumn<audiofile::AudioFormat>("format");
    for (audiofile::AudioFormat format : audiofile::writableAudioFormats()) {
        if (audiofile::encodesInPieces(format))
            QTest::newRow(qPrintable(audiofile::audioFormatName(format))) << format;
    }
}

// The workers encode their pieces; the file they are joined into says how long it is (a
// player's duration comes from the Xing frame or the last granule, not from decoding it all),
// its Ogg pages are numbered on across the joins, and no join can be heard: the decoded
// audio is quiet around each.
void tst_ParallelExport::encodedPiecesJoinWhole()
{
    QFETCH(audiofile::AudioFormat, format);
    Export e;
    const QString path = e.path(u"书."_qs + audiofile::audioFormatExtension(format));
    AudioFileStream file;
    QVERIFY(file.open(path));
    ParallelExport parallel(VoiceFactory::instance().renderWorkerProgram());
    parallel.setWorkerCount(3);
    QSignalSpy written(&parallel, &ParallelExport::pieceWritten);
    render::RenderSettings settings;
    settings.encoding = int(format);
    QVERIFY2(parallel.run(corpusText(1500), settings, file), qPrintable(parallel.error().message));
    QVERIFY2(file.finish(), qPrintable(file.error().message));
    QVERIFY(written.size() > 5);

    const testsupport::DecodedAudio decoded = testsupport::decodeAudio(path);
    QVERIFY(decoded.ok);
    const double probed = testsupport::probedSeconds(u"ffprobe"_qs, path);
    QVERIFY2(std::abs(probed - decoded.seconds()) < 0.01 * decoded.seconds(),
             qPrintable(u"%1 s said, %2 s decoded"_qs.arg(probed).arg(decoded.seconds())));
    if (format == audiofile::AudioFormat::Mp3) {
        QFile mp3(path);
        QVERIFY(mp3.open(QIODevice::ReadOnly));
        const QByteArray first = mp3.read(208);
        QVERIFY(first.indexOf("Xing") > 0 && first.indexOf("LAME") > 0);
    } else {
        const OggPages pages = readOggPages(path);
        QVERIFY(pages.ok);
        QVERIFY(pages.sequential);
        QVERIFY(pages.granulesGrow);
    }

    // The joins in the decoded audio: where each piece's decoded samples end, less the
    // encoder delay the decoder skips at the start of the file.
    const double scale = double(decoded.rate) / file.sampleRate();
    const qint64 skipped = qint64(std::llround(written.last().at(1).toLongLong() * scale))
        - qint64(decoded.samples.size());
    QVERIFY2(skipped >= 0 && skipped < decoded.rate / 10, qPrintable(QString::number(skipped)));
    for (int i = 0; i + 1 < written.size(); ++i) {
        const qint64 join =
            qint64(std::llround(written.at(i).at(1).toLongLong() * scale)) - skipped;
        const qint64 reach = decoded.rate / 500; // 2 ms either side
        int loudest = 0;
        int step = 0;
        for (qint64 at = join - reach; at < join + reach; ++at) {
            loudest = std::max(loudest, std::abs(int(decoded.samples[size_t(at)])));
            step = std::max(
                step,
                std::abs(int(decoded.samples[size_t(at)]) - int(decoded.samples[size_t(at - 1)])));
        }
        QVERIFY2(loudest < 1000 && step < 500,
                 qPrintable(u"join %1 at %2: peak %3, step %4"_qs.arg(i).arg(join).arg(loudest).arg(
                     step)));
    }
}

void tst_ParallelExport::killedWorkerFailsTheExport()
{
    Export e;
    {
        QFile older(e.path());
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older rendering");
    }
    ReadingController reading;
    qputenv("TINGSHU_EXPORT_WORKERS", "3");
    const auto unset = qScopeGuard([] { qunsetenv("TINGSHU_EXPORT_WORKERS"); });
    bool killed = false;
    connect(&reading, &ReadingController::exportProgress, this, [&] {
        if (killed)
            return;
        const QList<qint64> workers = liveWorkers();
        if (workers.isEmpty())
            return;
        killed = true;
        ::kill(pid_t(workers.first()), SIGKILL);
    });
    QVERIFY(!reading.exportToFile(e.path(), corpusText(20000)));
    QVERIFY(killed);
    QVERIFY(!reading.exportCancelled());
    QVERIFY2(reading.lastError().message.contains(u"渲染进程"_qs),
             qPrintable(reading.lastError().message));
    // The older file is as it was, nothing else is left, and no worker lives on.
    QCOMPARE(e.entries(), QStringList {u"书.wav"_qs});
    QFile older(e.path());
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("older rendering"));
    QCOMPARE(liveWorkers(), QList<qint64> {});
}

void tst_ParallelExport::hungWorkerFailsTheExport()
{
    Export e;
    AudioFileStream file;
    QVERIFY(file.open(e.path()));
    ParallelExport parallel(VoiceFactory::instance().renderWorkerProgram());
    parallel.setWorkerCount(2);
    parallel.setStallTimeout(1000);
    connect(&parallel, &ParallelExport::workersStarted, this, [&] {
        // Stopped, not ended: it holds its pipe open and says nothing more.
        ::kill(pid_t(parallel.workerProcessIds().first()), SIGSTOP);
    });
    QVERIFY(!parallel.run(corpusText(20000), {}, file));
    QVERIFY(!parallel.cancelled());
    QVERIFY2(parallel.error().message.contains(u"没有回应"_qs),
             qPrintable(parallel.error().message));
    QCOMPARE(liveWorkers(), QList<qint64> {});
}

void tst_ParallelExport::brokenWorkerFailsTheExport_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    // Samples for a piece whose turn has not come are kept only up to what the piece could
    // last; the silent worker is given a short piece, so it has seconds, not a minute.
    QTest::newRow("floods a later piece with samples")
        << QByteArray("flood") << corpusText(2000) << u"远远超出"_qs;
    QTest::newRow("fails with a hundred thousand characters")
        << QByteArray("long-message") << corpusText(2000) << u"错错错…"_qs;
    QTest::newRow("fails with two million characters")
        << QByteArray("huge-message") << corpusText(2000) << u"无法读取"_qs;
    QTest::newRow("falls silent") << QByteArray("silent") << u"学而时习之，不亦说乎？"_qs
                                  << u"没有回应"_qs;
}

void tst_ParallelExport::brokenWorkerFailsTheExport()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, text);
    QFETCH(QString, reason);
    Export e;
    {
        QFile older(e.path());
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older rendering");
    }
    qputenv("TINGSHU_BROKEN_WORKER", mode);
    const auto unset = qScopeGuard([] { qunsetenv("TINGSHU_BROKEN_WORKER"); });
    AudioFileStream file;
    QVERIFY(file.open(e.path()));
    ParallelExport parallel(QStringLiteral(BROKEN_RENDER_WORKER));
    parallel.setWorkerCount(2);
    QVERIFY(!parallel.run(text, {}, file));
    file.discard();
    QVERIFY2(parallel.error().message.contains(reason), qPrintable(parallel.error().message));
    QVERIFY(parallel.error().message.size() <= render::kMaxMessageUnits + 1);
    QCOMPARE(e.entries(), QStringList {u"书.wav"_qs});
}

void tst_ParallelExport::cancelEndsEveryWorker()
{
    Export e;
    ReadingController reading;
    qputenv("TINGSHU_EXPORT_WORKERS", "4");
    const auto unset = qScopeGuard([] { qunsetenv("TINGSHU_EXPORT_WORKERS"); });
    QList<qint64> workersAtCancel;
    connect(&reading, &ReadingController::exportProgress, this, [&] {
        if (!workersAtCancel.isEmpty())
            return;
        workersAtCancel = liveWorkers();
        reading.cancelExport();
    });
    QVERIFY(!reading.exportToFile(e.path(), corpusText(20000)));
    QVERIFY(reading.exportCancelled());
    QCOMPARE(workersAtCancel.size(), 4);
    QCOMPARE(liveWorkers(), QList<qint64> {});
    QVERIFY(e.entries().isEmpty());
    QVERIFY(!reading.isExporting());
}

void tst_ParallelExport::missingWorkerProgram()
{
    Export e;
    AudioFileStream file;
    QVERIFY(file.open(e.path()));
    const QString missing = e.path(u"no-such-worker"_qs);
    ParallelExport parallel(missing);
    QVERIFY(!parallel.run(u"学而时习之。"_qs, {}, file));
    QCOMPARE(parallel.error().reason, ErrorReason::Initialization);
    QVERIFY2(parallel.error().message.contains(missing), qPrintable(parallel.error().message));
}

QTEST_GUILESS_MAIN(tst_ParallelExport)
#include "tst_ParallelExport.moc"
