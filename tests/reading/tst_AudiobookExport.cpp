/*
 * Exports a short book through AudiobookExport and checks the files as a player would see them,
 * with TagLib and ffprobe rather than the exporter's own account. Planning is tested first without
 * rendering: text goes in, track file names come out. The rendering tests then repeat for each
 * writable format, once with a file per chapter and once with a single file holding chapter marks.
 * The last test makes an export fail over an older file and checks that the file survives. Each
 * rendering test has its own temporary folder and controller, so none depends on another's output.
 */
#include "AudioFormat.h"
#include "AudiobookExport.h"
#include "EspeakBackend.h"
#include "EspeakEngine.h"
#include "ReadingController.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

using audiofile::AudioFormat;
using namespace speech;

// Lets the format travel in a QVariant, which the test table's column and QFETCH need. It has to
// stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(AudioFormat)

namespace {

// Text before the first heading gives the export an untitled opening part. The slash in the second
// heading cannot stand in a file name but must survive in the tags.
const QString kBook = u"书名页\n\n第一章 风起\n风从北边吹来。\n第二章 云/涌\n云涌了，天暗了。\n"_qs;

// The smallest PNG there is: one transparent pixel.
const QByteArray kCover = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAAD"
                                                 "UlEQVR4nGNgYGD4DwABBAEAwS2OUAAAAABJRU5ErkJggg==");

// What ffprobe reads in a file: its format's tags and its chapters.
QJsonObject probe(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(u"ffprobe"_qs,
                  {u"-v"_qs, u"error"_qs, u"-print_format"_qs, u"json"_qs, u"-show_format"_qs,
                   u"-show_chapters"_qs, u"-show_streams"_qs, path});
    // A missing program, a timeout or a failed read all give an empty object, so the caller's
    // comparison with the expected tag is what fails.
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
}

// A tag as ffprobe gives it, wherever the format keeps it (Ogg keeps it in the stream).
QString probedTag(const QJsonObject &probed, const QString &key)
{
    // Containers differ in the case of their keys, so TITLE and title must both match.
    const auto find = [&](const QJsonObject &tags) {
        for (auto it = tags.begin(); it != tags.end(); ++it) {
            if (it.key().compare(key, Qt::CaseInsensitive) == 0)
                return it.value().toString();
        }
        return QString();
    };
    QString value = find(probed[u"format"_qs][u"tags"_qs].toObject());
    if (value.isEmpty() && !probed[u"streams"_qs].toArray().isEmpty())
        value = find(probed[u"streams"_qs].toArray().first()[u"tags"_qs].toObject());
    return value;
}

// An unreadable file and an absent property both come back empty. The conversion asks TagLib for
// UTF-8, which is what fromStdString expects; without it the Chinese titles would not compare
// equal.
QString tagLibProperty(const QString &path, const char *key)
{
    TagLib::FileRef file(QFile::encodeName(path).constData());
    if (file.isNull())
        return {};
    const TagLib::PropertyMap properties = file.file()->properties();
    const auto it = properties.find(key);
    return it == properties.end() ? QString()
                                  : QString::fromStdString(it->second.toString().to8Bit(true));
}

} // namespace

class tst_AudiobookExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void plansTracks_data();
    void plansTracks();
    void filePerChapterWithTags_data();
    void filePerChapterWithTags();
    void oneFileWithChapterMarks_data();
    void oneFileWithChapterMarks();
    void badCoverLosesNothing();

private:
    // Lives as long as the test object, so it is there before initTestCase asks for the engine and
    // after the last test has run.
    testsupport::EspeakBackend m_backend;
};

void tst_AudiobookExport::initTestCase()
{
    // A skip here skips every test in the class, the planning ones included, though they render
    // nothing.
    if (EspeakEngine::instance().initError().isError())
        QSKIP(qPrintable(EspeakEngine::instance().initError().message));
    if (QStandardPaths::findExecutable(u"ffprobe"_qs).isEmpty())
        QSKIP("ffprobe (ffmpeg) is not installed");
}

void tst_AudiobookExport::plansTracks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("text before the first heading is track 000")
        << kBook
        << QStringList {u"000 书.mp3"_qs, u"001 第一章 风起.mp3"_qs, u"002 第二章 云 涌.mp3"_qs};
    // The blank line holds an ideographic space, which must count as blank too. The first heading
    // is 001 whether or not a track 000 comes before it.
    QTest::newRow("blank text before it is no track")
        << u"\n　\n第一章 风起\n风。\n"_qs << QStringList {u"001 第一章 风起.mp3"_qs};
    QTest::newRow("no heading: one track")
        << u"风从北边吹来。"_qs << QStringList {u"001 书.mp3"_qs};
}

void tst_AudiobookExport::plansTracks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    AudiobookExport::Options options;
    options.filePerChapter = true;
    QStringList planned;
    // No album is set, so the untitled track takes its name from the last part of the destination:
    // /tmp/书 gives "000 书.mp3".
    for (const AudiobookExport::Track &track : AudiobookExport::plan(text, u"/tmp/书"_qs, options))
        planned << QFileInfo(track.fileName).fileName();
    QCOMPARE(planned, names);
}

void tst_AudiobookExport::filePerChapterWithTags_data()
{
    QTest::addColumn<AudioFormat>("format");
    for (AudioFormat format : audiofile::writableAudioFormats())
        QTest::newRow(qPrintable(audiofile::audioFormatName(format))) << format;
}

// Each chapter a file, numbered, read back by TagLib and by ffprobe as players read them.
void tst_AudiobookExport::filePerChapterWithTags()
{
    QFETCH(AudioFormat, format);
    QTemporaryDir dir;
    // The block closes the file, so the whole picture is on disk before the export reads it.
    const QString cover = dir.filePath(u"cover.png"_qs);
    {
        QFile file(cover);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kCover);
    }
    ReadingController reading;
    AudiobookExport audiobook(reading);
    AudiobookExport::Options options;
    options.format = format;
    options.filePerChapter = true;
    options.album = u"风云录"_qs;
    options.coverImage = cover;
    const QString folder = dir.filePath(u"有声书"_qs);
    QVERIFY2(audiobook.run(kBook, folder, options), qPrintable(audiobook.error().message));
    const QString ext = u"."_qs + audiofile::audioFormatExtension(format);
    // Hidden files are listed as well, so a temporary file left behind fails the test. The
    // parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             (QStringList {u"000 风云录"_qs + ext, u"001 第一章 风起"_qs + ext,
                           u"002 第二章 云 涌"_qs + ext}));
    QCOMPARE(audiobook.writtenFiles().size(), 3);
    const QString second = QDir(folder).filePath(u"002 第二章 云 涌"_qs + ext);
    QCOMPARE(tagLibProperty(second, "TITLE"), u"第二章 云/涌"_qs);
    QCOMPARE(tagLibProperty(second, "ALBUM"), u"风云录"_qs);
    QCOMPARE(tagLibProperty(second, "GENRE"), u"Audiobook"_qs);
    QVERIFY(!tagLibProperty(second, "ARTIST").isEmpty());
    const QJsonObject probed = probe(second);
    QCOMPARE(probedTag(probed, u"title"_qs), u"第二章 云/涌"_qs);
    QCOMPARE(probedTag(probed, u"album"_qs), u"风云录"_qs);
    // Only the beginning is compared, since a track may be given as "2" or with a total, as in
    // "2/3". The third file is track 2 because the opening text is 000.
    QVERIFY2(probedTag(probed, u"track"_qs).startsWith(u"2"_qs),
             qPrintable(probedTag(probed, u"track"_qs)));
    QCOMPARE(probedTag(probed, u"genre"_qs), u"Audiobook"_qs);
    if (format == AudioFormat::Mp3 || format == AudioFormat::Flac) {
        // The cover shows as a picture stream.
        bool picture = false;
        for (const QJsonValue stream : probed[u"streams"_qs].toArray())
            picture = picture || stream[u"codec_type"_qs].toString() == u"video";
        QVERIFY(picture);
    }
}

void tst_AudiobookExport::oneFileWithChapterMarks_data()
{
    filePerChapterWithTags_data();
}

// One file: the chapters as marks, in order, at growing times. WAV keeps them as ID3v2
// CHAP frames too, which players built on FFmpeg read.
void tst_AudiobookExport::oneFileWithChapterMarks()
{
    QFETCH(AudioFormat, format);
    QTemporaryDir dir;
    ReadingController reading;
    AudiobookExport audiobook(reading);
    AudiobookExport::Options options;
    const QString path = dir.filePath(u"风云录."_qs + audiofile::audioFormatExtension(format));
    QVERIFY2(audiobook.run(kBook, path, options), qPrintable(audiobook.error().message));
    const QJsonObject probed = probe(path);
    QCOMPARE(probedTag(probed, u"album"_qs), u"风云录"_qs);
    const QJsonArray chapters = probed[u"chapters"_qs].toArray();
    QStringList titles;
    // Below zero, so that a first chapter starting at 0 passes the strict comparison.
    double last = -1;
    for (const QJsonValue chapter : chapters) {
        titles << chapter[u"tags"_qs][u"title"_qs].toString();
        const double start = chapter[u"start_time"_qs].toString().toDouble();
        QVERIFY2(start > last, qPrintable(QString::number(start)));
        last = start;
    }
    // The text before the first heading has its own mark, titled like the album, which here comes
    // from the file's name.
    QCOMPARE(titles, (QStringList {u"风云录"_qs, u"第一章 风起"_qs, u"第二章 云/涌"_qs}));
    QVERIFY(last > 1.0); // the last chapter starts after the two before it are spoken
}

// The older file serves as both the target and the cover. It holds plain text, so the export must
// fail on the cover, and must do so before replacing the target.
void tst_AudiobookExport::badCoverLosesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"书.mp3"_qs);
    {
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older rendering");
    }
    ReadingController reading;
    AudiobookExport audiobook(reading);
    AudiobookExport::Options options;
    options.coverImage = path; // not a picture
    QVERIFY(!audiobook.run(kBook, path, options));
    // The message has to name the cover (封面), which shows that the export failed for this reason
    // and not another.
    QVERIFY2(audiobook.error().message.contains(u"封面"_qs), qPrintable(audiobook.error().message));
    QFile older(path);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("older rendering"));
    // Nothing but the older file may remain, not even a hidden partial one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {u"书.mp3"_qs});
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_AudiobookExport)
#include "tst_AudiobookExport.moc"
