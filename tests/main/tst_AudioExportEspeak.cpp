/*
 * Renders Chinese texts with the real espeak-ng engine and judges the WAV files by length,
 * loudness and format, since two renderings of one text are not identical. Some tests call
 * ReadingController::exportToFile directly, which returns when the rendering has ended; others
 * click the export button of a MainWindow with faked dialogs. Two tests also read aloud and so
 * need a running PulseAudio server, which they ask through pactl. The cancel and full disk cases
 * check that an unfinished export leaves no file of its own.
 */
#include "AudioExportProgress.h"
#include "AudioFileStream.h"
#include "EspeakBackend.h"
#include "FakeDialogs.h"
#include "FileSizeLimit.h"
#include "MainWindow.h"
#include "ReadingController.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WavReader.h"
#include "WindowControls.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

using testsupport::controls;

using namespace speech;
using testsupport::readWav;
using testsupport::rms;
using Wav = testsupport::WavContents;

namespace {

// espeak-ng keeps some of its wave generator's state from one utterance to the next, so the
// same text rendered twice in one process comes out a little longer or shorter (about 1%).
bool aboutAsLong(const Wav &a, const Wav &b)
{
    // The lower bound of 1 avoids a division by zero. An empty a gives a ratio of 0, so two empty
    // files do not count as equally long.
    const double ratio = double(a.samples.size()) / double(std::max<size_t>(1, b.samples.size()));
    return ratio > 0.97 && ratio < 1.03;
}

// Returns its result instead of checking it here, so that the caller's QVERIFY ends the test
// itself.
bool writeOlder(const QString &path)
{
    QFile older(path);
    return older.open(QIODevice::WriteOnly) && older.write("older rendering") > 0;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// False as well when pactl is not installed, because waitForFinished() fails for a process that
// never started.
bool audioServerRunning()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return pactl.waitForFinished(5000) && pactl.exitCode() == 0;
}

// Whether this process has a stream playing into the audio server.
bool playingOnDevice()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(5000))
        return false;
    // The closing quote belongs to the pattern: without it process 123 would also match 1234.
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    return pactl.readAllStandardOutput().contains("application.process.id = \"" + pid + '"');
}

// Three texts of growing length; durationGrowsWithText relies on their order.
const QString kShort = u"子曰：学而时习之。"_qs;
const QString kLonger = u"子曰：学而时习之，不亦说乎？有朋自远方来，不亦乐乎？"_qs;
const QString kLongest =
    u"子曰：学而时习之，不亦说乎？有朋自远方来，不亦乐乎？人不知而不愠，不亦君子乎？"_qs;

} // namespace

// The export through the real espeak-ng engine, read back with libsndfile.
class tst_AudioExportEspeak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void durationGrowsWithText();
    void volumeScalesTheFile();
    void cancelStopsTheEngine();
    void exportDuringReadingHoldsOnlyItsText();
    void readingAfterExportPlaysOnDevice();
    void commandRendersWithProgress_data();
    void commandRendersWithProgress();
    void fullDiskTellsWhyAndKeepsOlderFile();

private:
    // A member, so it lives through the test functions and not just one of them.
    testsupport::EspeakBackend m_backend;
    // Renders text into a fresh file of dir and reads it back.
    Wav render(ReadingController &voice, const QTemporaryDir &dir, const QString &text)
    {
        // The counter gives names never used before (r0.wav, r1.wav and so on), so a rendering
        // cannot be mistaken for an earlier one.
        const QString path = dir.filePath(u"r%1.wav"_qs.arg(m_count++));
        // A failure is only logged here, with its reason; the callers' checks on the samples are
        // what fail the test.
        if (!voice.exportToFile(path, text))
            qWarning("exportToFile failed: %s", qPrintable(voice.lastError().message));
        return readWav(path);
    }
    int m_count = 0;
};

void tst_AudioExportEspeak::durationGrowsWithText()
{
    QTemporaryDir dir;
    ReadingController voice;
    qsizetype previous = 0;
    for (const QString &text : {kShort, kLonger, kLongest}) {
        const Wav wav = render(voice, dir, text);
        QCOMPARE(wav.riffId, QByteArray("RIFF"));
        QCOMPARE(wav.format & SF_FORMAT_SUBMASK, int(SF_FORMAT_PCM_16));
        QCOMPARE(wav.channels, 1);
        QCOMPARE(wav.sampleRate, audiofile::AudioFileStream::kDefaultSampleRate);
        // previous starts at 0, so the first file must hold samples and each later one strictly
        // more than the one before it.
        QVERIFY2(qsizetype(wav.samples.size()) > previous, qPrintable(text));
        previous = qsizetype(wav.samples.size());
    }
    // Nothing but the files themselves is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void tst_AudioExportEspeak::volumeScalesTheFile()
{
    QTemporaryDir dir;
    ReadingController voice;
    voice.setVolume(100);
    const Wav loud = render(voice, dir, kLonger);
    voice.setVolume(40);
    const Wav quiet = render(voice, dir, kLonger);

    QVERIFY(!loud.samples.empty());
    // Volume may change the loudness but not the timing, so both renderings must be about equally
    // long.
    QVERIFY(aboutAsLong(quiet, loud));
    const double ratio = rms(quiet.samples) / rms(loud.samples);
    // Volume 40 against 100 suggests a ratio near 0.4; the range around it allows for the engine's
    // own variation.
    QVERIFY2(ratio > 0.25 && ratio < 0.55, qPrintable(QString::number(ratio)));
}

void tst_AudioExportEspeak::cancelStopsTheEngine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"lunyu.wav"_qs);
    QVERIFY(writeOlder(path));
    ReadingController voice;
    // A whole book, so that much of the rendering is still ahead when the cancel arrives.
    const QString text = QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs));
    int lastDone = 0;
    // The first progress cancels, as a click on Cancel would: through the event loop.
    QObject::connect(&voice, &ReadingController::exportProgress, &voice, [&](int done, int) {
        // lastDone is updated only after this test, so a report of 0 leaves the condition true and
        // the next report posts the cancel again.
        if (lastDone == 0)
            QTimer::singleShot(0, &voice, &ReadingController::cancelExport);
        lastDone = done;
    });
    QVERIFY(!voice.exportToFile(path, text));
    QVERIFY(voice.exportCancelled());
    // Progress that stops short of half the text shows that the engine was halted, and not left to
    // finish with its result thrown away.
    QVERIFY2(lastDone < text.size() / 2, qPrintable(QString::number(lastDone)));
    QCOMPARE(contents(path), QByteArray("older rendering"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {u"lunyu.wav"_qs});
}

void tst_AudioExportEspeak::exportDuringReadingHoldsOnlyItsText()
{
    TS_REQUIRE_DEVICE(audioServerRunning(), u"no PulseAudio server to read aloud on"_qs);
    QTemporaryDir dir;
    ReadingController voice;
    // The measure for the later comparison, rendered while nothing is being read aloud.
    const Wav alone = render(voice, dir, kShort);

    // The book is long enough for the reading to be still under way when the short export has
    // finished.
    voice.read(QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs)));
    QTRY_COMPARE_WITH_TIMEOUT(voice.state(), ReadingState::Reading, 10000);

    const Wav during = render(voice, dir, kShort);
    // Compared by length: a file mixed with the reading of a whole book, or
    // cut short by it, would be far off.
    QVERIFY(!alone.samples.empty());
    QVERIFY(aboutAsLong(during, alone));
    // The export did not wait for the reading, nor end it.
    QCOMPARE(voice.state(), ReadingState::Reading);
    QVERIFY(playingOnDevice());
    voice.stop();
}

void tst_AudioExportEspeak::readingAfterExportPlaysOnDevice()
{
    TS_REQUIRE_DEVICE(audioServerRunning(), u"no PulseAudio server to read aloud on"_qs);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.wav"_qs);
    ReadingController voice;
    QVERIFY2(voice.exportToFile(path, kShort), qPrintable(voice.lastError().message));
    const qint64 size = QFileInfo(path).size();
    // The export must not have opened a stream on the device, or the wait for one below would
    // prove nothing.
    QVERIFY(!playingOnDevice());

    voice.read(kLonger);
    // Playback starts some time after read() returns, so the stream is waited for and not checked
    // at once.
    QTRY_VERIFY_WITH_TIMEOUT(playingOnDevice(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(voice.state(), ReadingState::Idle, 30000); // ended on its own
    QCOMPARE(QFileInfo(path).size(), size); // and none of it went into the file
}

void tst_AudioExportEspeak::commandRendersWithProgress_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("to the end") << false;
    QTest::newRow("cancelled in the dialog") << true;
}

// The whole command: the main window, its progress dialog and the engine.
void tst_AudioExportEspeak::commandRendersWithProgress()
{
    QFETCH(bool, cancel);

    testsupport::FakeDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"论语.wav"_qs);
    MainWindow form;
    form.show();
    // The cancelled run takes the whole book so that there is something left to cancel; the full
    // run takes a text of a few seconds.
    const QString text =
        cancel ? QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs)) : kLongest;
    controls(form).textArea->setText(text);
    dialogs.saveAnswers << path;

    QList<int> shown;
    QObject::connect(&form.reading(), &ReadingController::exportProgress, &form, [&](int, int) {
        auto *progress = form.findChild<AudioExportProgress *>();
        // A report that comes while no dialog exists is left out of the list.
        if (!progress)
            return;
        shown << progress->percent();
        // Only the first report posts the click, and the timer delivers it from the event loop
        // instead of from within the progress signal. With the button as context, the click is
        // dropped if the dialog goes first.
        if (cancel && shown.size() == 1)
            QTimer::singleShot(0, progress->cancelButton(), [progress] {
                QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
            });
    });
    QTest::mouseClick(controls(form).exportAudioButton, Qt::LeftButton);

    QVERIFY(!shown.isEmpty());
    // The bar may stand still but must never move backwards.
    QVERIFY(std::is_sorted(shown.cbegin(), shown.cend()));
    QVERIFY(!form.findChild<AudioExportProgress *>());
    if (cancel) {
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // Ending below 50 percent shows that the click stopped the rendering early.
        QVERIFY2(shown.last() < 50, qPrintable(QString::number(shown.last())));
    } else {
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, u"文本文件已经转存为WAV成功！"_qs);
        QVERIFY(readWav(path).samples.size() > 0);
    }
}

void tst_AudioExportEspeak::fullDiskTellsWhyAndKeepsOlderFile()
{
    testsupport::FakeDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"论语.wav"_qs);
    QVERIFY(writeOlder(path));
    MainWindow form;
    controls(form).textArea->setText(kLongest); // several seconds: far more than the limit
    dialogs.saveAnswers << path;
    {
        // 32768 bytes hold at most 16384 samples of 16 bits, so the write fails in mid-rendering.
        // The block ends the limit's life before the results are checked.
        const testsupport::FileSizeLimit limit(32 * 1024);
        QTest::mouseClick(controls(form).exportAudioButton, Qt::LeftButton);
    }

    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].title, u"岚竹提示："_qs);
    QVERIFY2(dialogs.messages[0].text.startsWith(u"转存WAV文件失败："_qs),
             qPrintable(dialogs.messages[0].text));
    QCOMPARE(contents(path), QByteArray("older rendering"));
    // The part written before the limit was reached must be gone, under a temporary name too.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {u"论语.wav"_qs});
}

QTEST_MAIN(tst_AudioExportEspeak)
#include "tst_AudioExportEspeak.moc"
