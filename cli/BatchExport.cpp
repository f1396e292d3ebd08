/*
 * Takes a windowless export from parsed options to finished audio files and an exit status.
 * BatchExport::run checks the options, reads the book, cuts it into tracks and renders them one
 * after another through one ReadingController. Progress is counted over the whole job, and an
 * Interruption both cancels a running render and is asked before and after each one. With
 * chapters, the results wait in a staging folder until the last render succeeds. runCommand sits
 * above this and gives each command-line action its output and status.
 */
#include "BatchExport.h"

#include "BookReader.h"
#include "ChapterScanner.h"
#include "ChapterTracks.h"
#include "Interruption.h"
#include "ReadingController.h"
#include "TerminalProgress.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdio>

using audiofile::AudioFormat;

namespace cli {

namespace {

void say(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// "tingshu：FILE：REASON", the file always named.
QString failure(const QString &file, const QString &reason)
{
    // Both values go in through one arg() call, so a %2 inside a file name stays as it is. The
    // reason is trimmed because the pattern already ends the line.
    return QStringLiteral("tingshu：%1：%2\n")
        .arg(QDir::toNativeSeparators(file), reason.trimmed());
}

bool pickVoice(ReadingController &reading, const QString &name)
{
    // By its whole name ("sit/cmn-Latn-pinyin"), the name without its
    // family ("cmn-latn-pinyin"), or the name shown.
    for (const speech::VoiceInfo &voice : reading.voices()) {
        const QString id = voice.id();
        // For an id without a slash lastIndexOf gives -1, so sliced(0) compares the whole id again
        // instead of going out of range.
        if (id.compare(name, Qt::CaseInsensitive) == 0
            || id.sliced(id.lastIndexOf(u'/') + 1).compare(name, Qt::CaseInsensitive) == 0
            || voice.name().compare(name, Qt::CaseInsensitive) == 0)
            return reading.setVoiceId(id);
    }
    return false;
}

QString voiceList(const ReadingController &reading)
{
    QStringList names;
    for (const speech::VoiceInfo &voice : reading.voices())
        names << voice.id();
    return names.join(QStringLiteral("、"));
}

} // namespace

int BatchExport::run(const ExportOptions &options, std::FILE *messages)
{
    const auto fail = [messages](const QString &file, const QString &reason) {
        say(messages, failure(file, reason));
        return kFailed;
    };
    if (!options.cover.isEmpty()) {
        say(messages, failure(options.cover, tr("这个版本还不能把封面写进音频文件。")));
        return kUsage;
    }
    const AudioFormat format = audiofile::audioFormatForFileName(
        options.output, options.format.value_or(AudioFormat::Mp3));
    if (!audiofile::canWrite(format))
        return fail(
            options.output,
            tr("这台机器上的 libsndfile 不能写 %1 文件。").arg(audiofile::audioFormatName(format)));
    // An export onto its own input would put audio in place of the text.
    const QFileInfo input(options.input);
    const QFileInfo output(options.output);
    // canonicalFilePath() resolves links but is empty for a missing file, so both must exist
    // first; otherwise two missing files would look the same.
    if (input.exists() && output.exists()
        && input.canonicalFilePath() == output.canonicalFilePath())
        return fail(options.output, tr("输出不能是要转换的文件本身。"));
    if (options.chapters && output.exists() && !output.isDir())
        return fail(options.output, tr("用 --chapters 时，输出要是一个文件夹，它却是一个文件。"));
    if (!options.chapters && output.isDir())
        return fail(options.output, tr("它是一个文件夹；要每章一个文件，请加上 --chapters。"));

    books::Book book = books::read(options.input);
    if (book.error.isError()) {
        say(messages, QStringLiteral("tingshu：") + book.error.message.trimmed() + u'\n');
        return kFailed;
    }
    if (!std::any_of(book.text.cbegin(), book.text.cend(), [](QChar c) { return !c.isSpace(); }))
        return fail(options.input, tr("里面没有可以朗读的文字。"));

    ReadingController reading;
    if (!options.voice.isEmpty() && !pickVoice(reading, options.voice)) {
        say(messages,
            failure(options.voice, tr("没有这个语音。本机的语音有：%1").arg(voiceList(reading))));
        return kUsage;
    }
    if (options.rate)
        reading.setRate(*options.rate);
    if (options.volume)
        reading.setVolume(*options.volume);

    Interruption interruption;
    QObject::connect(&interruption, &Interruption::interrupted, &reading,
                     &ReadingController::cancelExport);
    TerminalProgress progress(messages);
    // The bar's line is closed first so that the message gets a row of its own. SIGINT is 2, so
    // Ctrl+C gives 130.
    const auto interrupted = [&] {
        progress.finish();
        say(messages, tr("tingshu：已中止；这次没写完的文件都已删除。\n"));
        return 128 + interruption.signalNumber();
    };

    const QString title = book.title.isEmpty() ? input.completeBaseName() : book.title;
    QList<Track> tracks;
    if (options.chapters) {
        // A list that came with the book is used even when empty, which makes the book one track;
        // headings are searched for only when there is no list.
        const QList<chapters::Chapter> list =
            book.chapters ? *book.chapters : chapters::scan(book.text);
        tracks = chapterTracks(book.text, list, title, audiofile::audioFormatExtension(format));
    } else {
        tracks << Track {1, title, book.text, output.fileName()};
    }
    // Chapter tracks hold their own copies of their parts, so keeping the full text too would hold
    // it twice during the render.
    book.text = QString();
    // Summed over the tracks because chapterTracks drops blank parts; counting those would leave
    // `before` short of the total after the last track.
    qint64 total = 0;
    for (const Track &track : std::as_const(tracks))
        total += track.text.size();

    // With --chapters the files are rendered into a hidden folder inside the
    // output folder, and moved into place only once all are complete.
    bool madeFolder = false;
    std::unique_ptr<QTemporaryDir> staging;
    // Runs on every return below. Being declared after `staging`, the guard is destroyed before it
    // and has to reset it by hand: the hidden folder must be gone before rmdir can find the output
    // folder empty.
    const auto removeMadeFolder = qScopeGuard([&] {
        staging.reset();
        if (madeFolder)
            QDir().rmdir(options.output); // only if empty: nothing of ours is left in it
    });
    if (options.chapters) {
        madeFolder = !output.exists();
        if (madeFolder && !QDir().mkpath(options.output))
            return fail(options.output, tr("无法创建这个文件夹。"));
        // Lying inside the output folder keeps the staged files on the same file system, which the
        // rename at the end needs.
        staging = std::make_unique<QTemporaryDir>(
            QDir(options.output).filePath(QStringLiteral(".tingshu-export-XXXXXX")));
        if (!staging->isValid())
            return fail(options.output,
                        tr("无法在这个文件夹里写文件：%1").arg(staging->errorString()));
    }

    qint64 before = 0;
    // `done` counts within the current file, so the sizes of the finished tracks are added. With
    // tracks of 100 and 300 characters, 50 done in the second gives 150 of 400.
    QObject::connect(&reading, &ReadingController::exportProgress, &reading,
                     [&](int done, int) { progress.progress(before + done, total); });
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const Track &track = tracks.at(i);
        const QString target =
            options.chapters ? QDir(options.output).filePath(track.fileName) : options.output;
        const QString renderTo = options.chapters ? staging->filePath(track.fileName) : target;
        if (interruption.signalNumber() != 0)
            return interrupted();
        progress.startFile(int(i + 1), int(tracks.size()), target, track.title);
        const bool rendered = reading.exportToFile(renderTo, track.text, format);
        // Asked before `rendered`: a cancelled render that comes back as false would otherwise be
        // reported as a failure, with status 1 instead of 128 + N.
        if (interruption.signalNumber() != 0)
            return interrupted();
        if (!rendered) {
            progress.finish();
            return fail(target, reading.lastError().message);
        }
        before += track.text.size();
    }
    progress.progress(total, total);
    progress.finish();

    if (options.chapters) {
        for (const Track &track : std::as_const(tracks)) {
            // QFile::rename would refuse a target that already exists, so the C function is used,
            // with both names encoded for the file system.
            const QByteArray from = QFile::encodeName(staging->filePath(track.fileName));
            const QString target = QDir(options.output).filePath(track.fileName);
            // rename() replaces an older file of the name in one step.
            if (std::rename(from.constData(), QFile::encodeName(target).constData()) != 0)
                return fail(target, QString::fromLocal8Bit(std::strerror(errno)));
        }
        madeFolder = false;
    }
    say(messages,
        tracks.size() == 1 && !options.chapters
            ? tr("已写好 %1\n").arg(QDir::toNativeSeparators(options.output))
            : tr("已写好 %1 个文件，在 %2\n")
                  .arg(tracks.size())
                  .arg(QDir::toNativeSeparators(options.output)));
    return kSucceeded;
}

// Requested text goes to stdout and complaints to stderr, so piped help stays separate. Window has
// no work here and ends in kUsage, so a caller has to handle it beforehand.
int runCommand(const CommandLine &command)
{
    switch (command.action()) {
    case CommandLine::Action::Help:
        say(stdout, CommandLine::helpText());
        return BatchExport::kSucceeded;
    case CommandLine::Action::Version:
        say(stdout, QStringLiteral("岚竹听书 (tingshu) %1\n").arg(QStringLiteral(TINGSHU_VERSION)));
        return BatchExport::kSucceeded;
    case CommandLine::Action::Invalid:
        say(stderr,
            QStringLiteral("tingshu：%1\n").arg(command.error())
                + BatchExport::tr("用 tingshu --help 查看用法。\n"));
        return BatchExport::kUsage;
    case CommandLine::Action::Export:
        return BatchExport::run(command.options());
    case CommandLine::Action::Window:
        break;
    }
    return BatchExport::kUsage;
}

} // namespace cli
