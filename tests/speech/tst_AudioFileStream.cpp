/*
 * Checks that AudioFileStream turns blocks of 16-bit samples into a sound file, and that the
 * requested name holds no half-written one. open() starts a temporary file, writeSamples() fills
 * it and finish() gives it the requested name, while discard(), destruction or a second open()
 * drops it. The cases judge this from outside the stream, by reading the file back with readWav()
 * and by listing the folder for leftovers. Failures must come back as false, with a reason and a
 * message in error().
 */
#include "AudioFileStream.h"
#include "AudioFormat.h"
#include "FileSizeLimit.h"
#include "WavReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include <vector>

using namespace speech;
using audiofile::AudioFileStream;
using audiofile::AudioFormat;
using testsupport::FileSizeLimit;
using testsupport::readWav;
using testsupport::WavContents;

// Lets addColumn and QFETCH carry an AudioFormat in a QVariant. The macro specialises a Qt
// template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(AudioFormat)

namespace {

// A repeatable sawtooth over the whole 16-bit range, so that lost or shifted samples show in a
// comparison. Sample 0 is -32768 and sample 1 is -32731; sample 1771 is 32759, and 1772 wraps to
// -32740. As 37 is odd, no value comes twice within 65536 samples.
std::vector<qint16> ramp(qsizetype count)
{
    std::vector<qint16> samples(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        samples[size_t(i)] = qint16((i * 37) % 65536 - 32768);
    return samples;
}

// A failing QVERIFY or QCOMPARE leaves only this helper: the failure is recorded, but the calling
// case runs on. The file is flushed and closed on return, before the caller opens a stream on the
// same path.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden adds dot files and System adds dangling links and special files, so a leftover temporary
// shows whatever its name. Folders are not listed. The names come sorted, which comparisons with a
// whole list rely on.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Qt Test takes the rows of a case from the slot of the same name with _data added, so the two
// must be renamed together.
class tst_AudioFileStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBack_data();
    void readsBack();
    void openFails_data();
    void openFails();
    void existingFileReplacedOnlyByClose();
    void writesThroughALink_data();
    void writesThroughALink();
    void existingFileSurvivesDiscard_data();
    void existingFileSurvivesDiscard();
    void switchesToRf64PastRiffLimit();
    void writingNeedsAnOpenStream();
    void fullDiskIsReported_data();
    void fullDiskIsReported();
};

void tst_AudioFileStream::readsBack_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<QList<int>>("chunks");
    QTest::addColumn<bool>("rateAfterOpen"); // the engine learns its rate late
    QTest::addColumn<QString>("name");

    QTest::newRow("empty rendering") << 22050 << QList<int> {} << false << u"朗读.wav"_qs;
    QTest::newRow("one chunk") << 22050 << QList<int> {1000} << false << u"朗读.wav"_qs;
    QTest::newRow("several chunks grow the duration")
        << 22050 << QList<int> {4410, 1, 22050, 777} << false << u"朗读.wav"_qs;
    QTest::newRow("engine at 16 kHz") << 16000 << QList<int> {16000} << false << u"朗读.wav"_qs;
    QTest::newRow("engine at 44.1 kHz")
        << 44100 << QList<int> {100, 200} << false << u"朗读.wav"_qs;
    QTest::newRow("rate set after Open") << 16000 << QList<int> {300} << true << u"朗读.wav"_qs;
    // 251 letters and the four characters of the extension make 255 bytes, the longest name common
    // Linux file systems take, so a temporary cannot be named by adding to it.
    QTest::newRow("name at the file system's limit")
        << 22050 << QList<int> {10} << false << QString(251, u'n') + u".wav"_qs;
    // 80 characters of three UTF-8 bytes, one of four and the extension make 248 bytes, though
    // only 86 UTF-16 units: the limit counts bytes. The last character before the dot is a
    // surrogate pair, which shortening by units could cut in half.
    QTest::newRow("long Chinese name")
        << 22050 << QList<int> {10} << false << QString(80, u'书') + u"\U0002000B.wav"_qs;
    QTest::newRow("rate set after Open, nothing written")
        << 11025 << QList<int> {} << true << u"朗读.wav"_qs;
}

void tst_AudioFileStream::readsBack()
{
    QFETCH(int, rate);
    QFETCH(QList<int>, chunks);
    QFETCH(bool, rateAfterOpen);

    QTemporaryDir dir;
    QFETCH(QString, name);
    const QString path = dir.filePath(name);
    AudioFileStream stream;
    if (!rateAfterOpen)
        stream.setSampleRate(rate);
    QVERIFY2(stream.open(path), qPrintable(stream.error().message));
    QVERIFY(stream.isOpen());
    if (rateAfterOpen)
        stream.setSampleRate(rate);

    std::vector<qint16> expected;
    for (int count : chunks) {
        const std::vector<qint16> chunk = ramp(count);
        QVERIFY(stream.writeSamples(chunk.data(), count));
        expected.insert(expected.end(), chunk.begin(), chunk.end());
        // A running total over the calls: 4410, 4411, 26461 and 27238 in the row of several
        // chunks.
        QCOMPARE(stream.samplesWritten(), qint64(expected.size()));
    }
    QVERIFY(!QFile::exists(path)); // only a finished rendering takes the name
    QVERIFY2(stream.finish(), qPrintable(stream.error().message));
    QVERIFY(!stream.isOpen());

    const WavContents wav = readWav(path);
    QVERIFY(wav.ok);
    QCOMPARE(wav.riffId, QByteArray("RIFF"));
    QCOMPARE(wav.waveId, QByteArray("WAVE"));
    const int container = wav.format & SF_FORMAT_TYPEMASK;
    QVERIFY2(container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX,
             qPrintable(QString::number(wav.format, 16)));
    QCOMPARE(wav.format & SF_FORMAT_SUBMASK, int(SF_FORMAT_PCM_16));
    QCOMPARE(wav.sampleRate, rate);
    QCOMPARE(wav.channels, 1);
    QCOMPARE(wav.samples.size(), expected.size());
    QVERIFY(wav.samples == expected);
    // Nothing else is left in the folder: the temporary became the file.
    QCOMPARE(folderEntries(dir.path()), QStringList {name});
}

void tst_AudioFileStream::openFails_data()
{
    QTest::addColumn<QString>("path"); // "%1" is a fresh temporary folder

    QTest::newRow("folder does not exist") << u"%1/没有/out.wav"_qs;
    QTest::newRow("folder is a file") << u"%1/plain.txt/out.wav"_qs;
    QTest::newRow("path is a folder") << u"%1/sub"_qs;
    QTest::newRow("empty name") << QString();
    QTest::newRow("folder takes no files") << u"/proc/tingshu-out.wav"_qs;
    QTest::newRow("path is a device") << u"/dev/full"_qs;
}

void tst_AudioFileStream::openFails()
{
    QFETCH(QString, path);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_qs));
    writeFile(dir.filePath(u"plain.txt"_qs), "text");
    // Some paths are used as they stand; arg() on a string without the marker would print a
    // warning.
    if (path.contains(u"%1"))
        path = path.arg(dir.path());

    AudioFileStream stream;
    QVERIFY(!stream.open(path));
    QVERIFY(!stream.isOpen());
    QCOMPARE(stream.error().reason, ErrorReason::File);
    QVERIFY(!stream.error().message.isEmpty());
    QVERIFY(!stream.finish());
    // Nothing was created anywhere.
    QCOMPARE(folderEntries(dir.path()), QStringList {u"plain.txt"_qs});
    // folderEntries() leaves folders out, so the inside of sub is looked at separately.
    QVERIFY(QDir(dir.filePath(u"sub"_qs)).isEmpty());
    QVERIFY(!QFile::exists(u"/proc/tingshu-out.wav"_qs));
}

void tst_AudioFileStream::existingFileReplacedOnlyByClose()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.wav"_qs);
    writeFile(path, "older rendering");
    // Mode 0640, which neither a private temporary (0600) nor a file made under the usual umask
    // (0644) has by itself. The comparison below masks with 0x7077 to drop the user bits 0x0700,
    // which Qt reports for whoever runs the test; 0x6040 is left.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    AudioFileStream stream;
    QVERIFY(stream.open(path));
    const std::vector<qint16> samples = ramp(500);
    QVERIFY(stream.writeSamples(samples.data(), qsizetype(samples.size())));
    QCOMPARE(fileContents(path), QByteArray("older rendering"));
    QVERIFY(stream.finish());

    const WavContents wav = readWav(path);
    QVERIFY(wav.ok);
    QVERIFY(wav.samples == samples);
    // The replacement keeps the permissions the user gave the old file.
    QCOMPARE(QFile::permissions(path) & 0x7077,
             QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) & 0x7077);
    QCOMPARE(folderEntries(dir.path()), QStringList {u"book.wav"_qs});
}

void tst_AudioFileStream::writesThroughALink_data()
{
    // Link and target names in a fresh folder; the target may lie in "elsewhere/".
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("linksTo"); // as written in the link
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("targetExists");

    QTest::newRow("link to a file") << u"book.wav"_qs << u"real.wav"_qs << u"real.wav"_qs << true;
    QTest::newRow("link to a file in another folder")
        << u"book.wav"_qs << u"elsewhere/real.wav"_qs << u"elsewhere/real.wav"_qs << true;
    // book.wav leads to middle.wav and that to real.wav, so following a single link would replace
    // middle.wav instead of the recording.
    QTest::newRow("link to a link") << u"book.wav"_qs << u"middle.wav"_qs << u"real.wav"_qs << true;
    QTest::newRow("link to a file not made yet")
        << u"book.wav"_qs << u"elsewhere/new.wav"_qs << u"elsewhere/new.wav"_qs << false;
}

// As the text export does, and as a user who keeps a link to the file expects.
void tst_AudioFileStream::writesThroughALink()
{
    QFETCH(QString, link);
    QFETCH(QString, linksTo);
    QFETCH(QString, target);
    QFETCH(bool, targetExists);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"elsewhere"_qs));
    if (targetExists) {
        writeFile(dir.filePath(target), "older rendering");
        QVERIFY(QFile::setPermissions(dir.filePath(target), QFile::ReadOwner | QFile::WriteOwner));
    }
    if (linksTo == u"middle.wav")
        QCOMPARE(::symlink("real.wav", QFile::encodeName(dir.filePath(linksTo)).constData()), 0);
    // The target is relative, so it is resolved from the link's own folder and not from the
    // working folder of the test.
    QCOMPARE(::symlink(QFile::encodeName(linksTo).constData(),
                       QFile::encodeName(dir.filePath(link)).constData()),
             0);

    AudioFileStream stream;
    QVERIFY2(stream.open(dir.filePath(link)), qPrintable(stream.error().message));
    const std::vector<qint16> samples = ramp(300);
    QVERIFY(stream.writeSamples(samples.data(), qsizetype(samples.size())));
    QVERIFY2(stream.finish(), qPrintable(stream.error().message));

    // Renaming the finished temporary onto the link's own path would turn the link into a plain
    // file and leave its target with the old contents.
    QVERIFY(QFileInfo(dir.filePath(link)).isSymLink());
    const WavContents wav = readWav(dir.filePath(target));
    QVERIFY(wav.ok);
    QVERIFY(wav.samples == samples);
    if (targetExists)
        QCOMPARE(QFile::permissions(dir.filePath(target)) & 0x7077,
                 QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner) & 0x7077);
    // No temporary file is left in either folder.
    for (const QString &folder : {dir.path(), dir.filePath(u"elsewhere"_qs)}) {
        const QStringList hidden =
            QDir(folder).entryList({u".*"_qs}, QDir::Files | QDir::Hidden | QDir::System);
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u' ')));
    }
}

void tst_AudioFileStream::existingFileSurvivesDiscard_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Discard") << u"discard"_qs;
    QTest::newRow("destroyed while open") << u"destroy"_qs;
    QTest::newRow("opened again") << u"reopen"_qs;
}

void tst_AudioFileStream::existingFileSurvivesDiscard()
{
    QFETCH(QString, how);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.wav"_qs);
    const QString other = dir.filePath(u"other.wav"_qs);
    writeFile(path, "older rendering");
    {
        // The block ends the stream's life before the folder is checked. In the "destroy" row
        // nothing else happens after the write: the destructor alone has to drop the rendering.
        AudioFileStream stream;
        QVERIFY(stream.open(path));
        const std::vector<qint16> samples = ramp(500);
        QVERIFY(stream.writeSamples(samples.data(), qsizetype(samples.size())));
        QVERIFY(QFile::exists(stream.temporaryFileName()));
        if (how == u"discard") {
            stream.discard();
            QVERIFY(!stream.isOpen());
            QVERIFY(!stream.finish());
        } else if (how == u"reopen") {
            // Opening another file drops the unfinished one. Finishing without any samples still
            // makes other.wav, while book.wav stays as it was.
            QVERIFY(stream.open(other));
            QVERIFY(stream.finish());
        }
    }
    QCOMPARE(fileContents(path), QByteArray("older rendering"));
    QStringList expected {u"book.wav"_qs};
    if (how == u"reopen")
        expected << u"other.wav"_qs;
    QCOMPARE(folderEntries(dir.path()), expected);
}

// libsndfile decides between RIFF and RF64 when the file is finished, from
// the file's length. Growing the file being written sparsely past 4 GiB
// crosses that limit for real without writing 4 GiB of samples.
void tst_AudioFileStream::switchesToRf64PastRiffLimit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.wav"_qs);
    AudioFileStream stream;
    QVERIFY(stream.open(path));
    const std::vector<qint16> samples = ramp(1000);
    QVERIFY(stream.writeSamples(samples.data(), qsizetype(samples.size())));

    // The new size is 4294967296 + 4096 bytes, past the 4294967295 that a 32-bit RIFF size can
    // hold. The shift is done in qint64 because 4 << 30 does not fit an int, and it binds tighter
    // than the |. resize() works by name on the file the stream still has open.
    QFile temporary(stream.temporaryFileName());
    if (!temporary.resize(qint64(4) << 30 | 4096))
        QSKIP(qPrintable(u"cannot make a sparse file here: "_qs + temporary.errorString()));
    QVERIFY2(stream.finish(), qPrintable(stream.error().message));

    // The header must give the samples written and not the length of the file: 1000 come back, not
    // the two billion the hole would make.
    const WavContents wav = readWav(path);
    QCOMPARE(wav.riffId, QByteArray("RF64"));
    QCOMPARE(wav.waveId, QByteArray("WAVE"));
    QVERIFY(wav.ok);
    QCOMPARE(wav.format & SF_FORMAT_TYPEMASK, int(SF_FORMAT_RF64));
    QCOMPARE(wav.format & SF_FORMAT_SUBMASK, int(SF_FORMAT_PCM_16));
    QCOMPARE(wav.channels, 1);
    QCOMPARE(wav.samples.size(), samples.size());
    QVERIFY(wav.samples == samples);
}

// Pointer and count are valid, so the refusal can only come from the stream not being open. It
// must set an error like any failed write, and count nothing.
void tst_AudioFileStream::writingNeedsAnOpenStream()
{
    AudioFileStream stream;
    const qint16 sample = 0;
    QVERIFY(!stream.writeSamples(&sample, 1));
    QCOMPARE(stream.error().reason, ErrorReason::File);
    QCOMPARE(stream.samplesWritten(), 0);
}

// A disk that fills up while the file is written, in every format: a small tmpfs where this
// process may mount one (root), and a file size limit for the process (a write past it
// fails as on a full disk, with EFBIG) everywhere. The user is told why, the older file
// keeps its contents and nothing else is left in the folder.
void tst_AudioFileStream::fullDiskIsReported_data()
{
    QTest::addColumn<AudioFormat>("format");
    QTest::addColumn<bool>("tmpfs");
    // A piece of the expected message, which tells a full disk from a file grown too large.
    QTest::addColumn<QString>("reason");
    for (AudioFormat format : audiofile::writableAudioFormats()) {
        const QByteArray name = audiofile::audioFormatName(format).toUtf8();
        QTest::newRow(name + " on a full tmpfs") << format << true << u"磁盘已满"_qs;
        QTest::newRow(name + " past the file size limit") << format << false << u"太大"_qs;
    }
}

void tst_AudioFileStream::fullDiskIsReported()
{
    QFETCH(AudioFormat, format);
    QFETCH(bool, tmpfs);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    if (tmpfs) {
        if (::geteuid() != 0)
            QSKIP("mounting a small tmpfs needs root; the file size limit rows stand in");
        // Mounted before the older file is written, so that it shares the 192 KiB with the
        // temporary; a later mount would hide it.
        QVERIFY2(
            ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=192k")
                == 0,
            strerror(errno));
    }
    // Declared after dir and before the stream, so the stream is destroyed first, then the mount
    // goes, and QTemporaryDir removes the bare folder last. MNT_DETACH lets the unmount succeed
    // even while a file there is still held open.
    const auto unmount = qScopeGuard([&] {
        if (tmpfs)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    });
    const QString name = u"book."_qs + audiofile::audioFormatExtension(format);
    const QString path = dir.filePath(name);
    writeFile(path, "older rendering");

    AudioFileStream stream;
    QVERIFY(stream.open(path));
    // Ten minutes of noise, more than either limit holds in any format.
    const std::vector<qint16> samples = ramp(22050);
    bool failed = false;
    {
        // The optional makes the limit only in the rows without tmpfs and destroys it with this
        // block, before the file is read back and the folder cleaned up.
        std::optional<FileSizeLimit> limit;
        if (!tmpfs)
            limit.emplace(128 * 1024);
        // One second of WAV is 44100 bytes, so the third one passes the 131072 bytes of the limit.
        // Compressed formats take longer, but 600 seconds would fit only at less than about 219
        // bytes a second.
        for (int second = 0; second < 600 && !failed; ++second)
            failed = !stream.writeSamples(samples.data(), qsizetype(samples.size()));
        // Data held back until the end may fail only in finish(). After a failed write finish() is
        // not called, so error() keeps the reason of the write.
        failed = failed || !stream.finish();
    }
    QVERIFY(failed);
    QCOMPARE(stream.error().reason, ErrorReason::File);
    QVERIFY2(stream.error().message.contains(name), qPrintable(stream.error().message));
    QVERIFY2(stream.error().message.contains(reason), qPrintable(stream.error().message));
    QVERIFY(stream.samplesWritten() < 600 * qint64(samples.size()));
    // The stream lives on to the end of the case, so its temporary has to go here, before the
    // folder is listed.
    stream.discard();
    QCOMPARE(fileContents(path), QByteArray("older rendering"));
    QCOMPARE(folderEntries(dir.path()), QStringList {name});
}

QTEST_GUILESS_MAIN(tst_AudioFileStream)
#include "tst_AudioFileStream.moc"
