/*
 * Renders a text into one audio file, or into a folder with a file a chapter, one track after
 * another. run() checks the cover and makes the folder first, takes its tracks from plan(), then
 * hands each track's tags and slice of text to the ReadingController and waits for that export
 * before the next. plan() and run() get album, format and chapters from the same helpers, so names
 * and tags agree. m_cancelled, m_error and m_written belong to the latest run: its start resets
 * them, and cancel() may set the first while it is under way.
 */
#include "AudiobookExport.h"

#include "AudioTags.h"
#include "ReadingController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

using audiofile::AudioFormat;
using speech::ErrorReason;

namespace {

// A cover larger than this is not a cover but a mistake: it would go into every file.
constexpr qint64 kMaxCoverBytes = 16 << 20;
// Headings are short; a file name keeps at most this many characters of one.
constexpr qsizetype kMaxTitleInName = 60;

// A folder's name is kept whole, since a dot in it is no extension; a file loses only its last
// one: "book.v2.mp3" gives "book.v2". A title of nothing but spaces counts as none.
QString albumFor(const QString &output, const AudiobookExport::Options &options)
{
    if (!options.album.trimmed().isEmpty())
        return options.album.trimmed();
    const QFileInfo info(output);
    return options.filePerChapter ? info.fileName() : info.completeBaseName();
}

AudioFormat formatFor(const QString &output, const AudiobookExport::Options &options)
{
    return options.filePerChapter ? options.format
                                  : audiofile::audioFormatForFileName(output, options.format);
}

// A list in the options wins even when it is empty: the text is then not scanned, and has no
// chapters.
QList<chapters::Chapter> chaptersOf(const QString &text, const AudiobookExport::Options &options)
{
    QList<chapters::Chapter> found = options.chapters ? *options.chapters : chapters::scan(text);
    // Only chapters inside the text, in order, each once.
    QList<chapters::Chapter> kept;
    for (const chapters::Chapter &chapter : found) {
        // Offsets must rise strictly, so that every track cut from them has text. In a text of 100
        // units, 0, 50, 50, 30, 80, 100 leaves 0, 50, 80.
        if (chapter.offset >= 0 && chapter.offset < text.size()
            && (kept.isEmpty() || chapter.offset > kept.last().offset))
            kept << chapter;
    }
    return kept;
}

// True for an empty view too, so a first chapter at offset 0 gets no track or mark before it.
bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

// Keeps a reference only: the controller must outlive this object.
AudiobookExport::AudiobookExport(ReadingController &reading, QObject *parent)
    : QObject(parent)
    , m_reading(reading)
{ }

QString AudiobookExport::trackFileName(int number, const QString &title, AudioFormat format)
{
    // A heading may hold anything; the name keeps none of what a file system or a shell
    // would take for something else.
    QString safe;
    for (QChar c : title) {
        // Slashes, control and format characters and white space all become a space, and a run of
        // them just one: "a / b" gives "a b".
        const bool unsafe = c == u'/' || c == u'\\' || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format || c.isSpace();
        if (unsafe)
            safe += safe.endsWith(u' ') ? QString() : QStringLiteral(" ");
        else
            safe += c;
    }
    safe = safe.trimmed();
    // A name made of dots alone ends up empty here, and the file is then called by its number.
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    // When the 60th unit is the first half of a surrogate pair, the cut falls before it, at 59, so
    // no broken character gets into the name.
    if (safe.size() > kMaxTitleInName)
        safe.truncate(safe.at(kMaxTitleInName - 1).isHighSurrogate() ? kMaxTitleInName - 1
                                                                     : kMaxTitleInName);
    // Three digits at least, so that files sort in order by name: 7 gives "007", 1000 stays
    // "1000".
    const QString number3 = QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
    return (safe.isEmpty() ? number3 : number3 + u' ' + safe) + u'.'
        + audiofile::audioFormatExtension(format);
}

// Touches no file, so it can be called without a run. The ranges are half-open and adjoin: with
// 100 units and chapters at 10 and 40, the tracks are 0 for [0, 10), 1 for [10, 40) and 2 for [40,
// 100).
QList<AudiobookExport::Track> AudiobookExport::plan(const QString &text, const QString &output,
                                                    const Options &options)
{
    const QString album = albumFor(output, options);
    if (!options.filePerChapter)
        return {Track {1, 0, int(text.size()), album, output}};
    const AudioFormat format = formatFor(output, options);
    const QList<chapters::Chapter> found = chaptersOf(text, options);
    QList<Track> tracks;
    const auto add = [&](int number, int start, int end, const QString &title) {
        tracks << Track {number, start, end, title,
                         QDir(output).filePath(trackFileName(number, title, format))};
    };
    if (found.isEmpty()) {
        add(1, 0, int(text.size()), album);
        return tracks;
    }
    // Blank text before the first heading goes into no track, and so is not rendered in folder
    // mode.
    if (!isBlank(QStringView(text).left(found.first().offset)))
        add(0, 0, found.first().offset, album);
    for (qsizetype i = 0; i < found.size(); ++i) {
        const int end = i + 1 < found.size() ? found.at(i + 1).offset : int(text.size());
        add(int(i + 1), found.at(i).offset, end, found.at(i).title);
    }
    return tracks;
}

bool AudiobookExport::run(const QString &text, const QString &output, const Options &options)
{
    m_error = {};
    m_cancelled = false;
    m_written.clear();
    const auto fail = [this](ErrorReason reason, const QString &message) {
        m_error = {reason, message};
        return false;
    };
    QByteArray cover;
    if (!options.coverImage.isEmpty()) {
        QFile file(options.coverImage);
        const QString name = QDir::toNativeSeparators(options.coverImage);
        if (!file.open(QIODevice::ReadOnly))
            return fail(ErrorReason::Input,
                        tr("无法读取封面图片“%1”：%2").arg(name, file.errorString()));
        // Checked before readAll(), so that a huge file is never loaded into memory.
        if (file.size() > kMaxCoverBytes)
            return fail(ErrorReason::Input, tr("封面图片“%1”太大（超过16 MB）。").arg(name));
        cover = file.readAll();
        // Goes by the first bytes, the JPEG and PNG signatures, and not by the file's extension.
        if (!cover.startsWith("\xFF\xD8\xFF") && !cover.startsWith("\x89PNG\r\n\x1A\n"))
            return fail(ErrorReason::Input, tr("封面图片“%1”不是JPEG或PNG图片。").arg(name));
    }
    // mkpath() also succeeds when the folder is there already.
    if (options.filePerChapter && !QDir().mkpath(output))
        return fail(ErrorReason::File,
                    tr("无法建立文件夹“%1”。").arg(QDir::toNativeSeparators(output)));

    const QList<Track> tracks = plan(text, output, options);
    const AudioFormat format = formatFor(output, options);
    const QString album = albumFor(output, options);
    // The text before the first heading is track 0 and not counted in the total: with two chapters
    // after it, they are 1 of 2 and 2 of 2.
    int numbered = 0;
    for (const Track &track : tracks)
        numbered += track.number > 0 ? 1 : 0;

    int index = 0;
    // Units of the tracks finished so far. The controller counts within one track; adding base
    // turns that into a position in the whole export.
    qint64 base = 0;
    const auto forward =
        connect(&m_reading, &ReadingController::exportProgress, this, [&](int done, int) {
            const Track &track = tracks.at(index);
            Q_EMIT progress(base + done, text.size(), index, int(tracks.size()), track.title);
        });
    // The lambda above refers to locals of run(), so the connection must be gone on every way out,
    // before they are.
    const auto disconnectProgress = qScopeGuard([forward] { QObject::disconnect(forward); });
    for (; index < tracks.size(); ++index) {
        const Track &track = tracks.at(index);
        audiofile::AudioTags tags;
        tags.title = track.title;
        tags.album = album;
        tags.artist = m_reading.voiceName();
        tags.track = track.number;
        tags.trackCount = options.filePerChapter ? numbered : 0;
        tags.cover = cover;
        QList<int> offsets;
        // A single file carries its chapters as marks. tags.chapters and offsets run in parallel:
        // each mark goes in with 0 for its position, and its place in the text goes into offsets
        // at the same index.
        if (!options.filePerChapter) {
            const QList<chapters::Chapter> found = chaptersOf(text, options);
            if (!found.isEmpty() && !isBlank(QStringView(text).left(found.first().offset))) {
                tags.chapters << audiofile::ChapterMark {0, album};
                offsets << 0;
            }
            for (const chapters::Chapter &chapter : found) {
                tags.chapters << audiofile::ChapterMark {0, chapter.title};
                offsets << chapter.offset;
            }
        }
        m_reading.setExportTags(tags, offsets);
        // Names the new track at once, before the controller has anything to report on it.
        Q_EMIT progress(base, text.size(), index, int(tracks.size()), track.title);
        if (!m_reading.exportToFile(track.fileName, text.mid(track.start, track.end - track.start),
                                    format)) {
            // The export may also have been cancelled at the controller and not through cancel();
            // either way it counts as cancelled here.
            m_cancelled = m_cancelled || m_reading.exportCancelled();
            m_error = m_reading.lastError();
            return false;
        }
        // cancel() may have been called although this export still returned true: the run stops,
        // and the track is not listed as written.
        if (m_cancelled)
            return false;
        m_written << track.fileName;
        base += track.end - track.start;
    }
    // Blank text left out before the first heading is missing from base, which may end at 95 of
    // 100; this brings the progress to the full total.
    Q_EMIT progress(text.size(), text.size(), int(tracks.size()) - 1, int(tracks.size()),
                    tracks.isEmpty() ? QString() : tracks.last().title);
    return true;
}

void AudiobookExport::cancel()
{
    // Set before the controller is told, so that the flag already stands when exportToFile()
    // returns to run().
    m_cancelled = true;
    m_reading.cancelExport();
}
