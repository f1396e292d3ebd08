#include "AudioFileStream.h"

#include "DiskWriter.h"
#include "PieceJoiner.h"
#include "Resampler.h"
#include "SndfileFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace audiofile {

using speech::ErrorReason;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("speech::AudioFileStream", text);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The mode a new file gets from open(2): 0666 less the umask.
QFile::Permissions defaultPermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFile::Permissions permissions;
    const std::pair<mode_t, QFile::Permissions> bits[] = {
        {S_IRUSR, QFile::ReadOwner | QFile::ReadUser},
        {S_IWUSR, QFile::WriteOwner | QFile::WriteUser},
        {S_IRGRP, QFile::ReadGroup},
        {S_IWGRP, QFile::WriteGroup},
        {S_IROTH, QFile::ReadOther},
        {S_IWOTH, QFile::WriteOther},
    };
    for (const auto &[bit, flags] : bits) {
        if (mode & bit)
            permissions |= flags;
    }
    return permissions;
}

// ".name.XXXXXX", with the name shortened so that a target name near the
// file system's limit (255 bytes) still leaves room for the decoration.
QString temporaryName(const QFileInfo &target)
{
    constexpr qsizetype kKept = 64; // at most 4 UTF-8 bytes each
    QString name = target.fileName();
    if (name.size() > kKept)
        name.truncate(name.at(kKept - 1).isHighSurrogate() ? kKept - 1 : kKept);
    return u'.' + name + QStringLiteral(".XXXXXX");
}

struct SndfileCloser
{
    void operator()(SNDFILE *file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

// libsndfile's Vorbis encoder (1.2.0) crashes on a very long write: samples go in blocks.
constexpr qsizetype kWriteBlock = 4096;

} // namespace

struct AudioFileStream::Private
{
    QString fileName;
    AudioFormat format = AudioFormat::Wav;
    std::optional<Resampler> resampler;
    std::vector<qint16> resampled;
    // The file replaced at the end: fileName, or the file its links lead to.
    QString targetName;
    int sampleRate = AudioFileStream::kDefaultSampleRate;
    qint64 written = 0;
    SpeechError error;
    std::unique_ptr<QTemporaryFile> temporary;
    DiskWriter disk;
    AudioTags tags;
    std::unique_ptr<PieceJoiner> joiner; // when the pieces come encoded
    SndfileHandle sndfile;
    qint64 flushedTo = 0; // bytes of the file handed to the disk so far

    // Starts writing the file out as it grows, without waiting: the sync at
    // Close then finds little left to do, instead of a whole book's audio.
    void startWriteBack()
    {
        constexpr qint64 kStep = 8 << 20;
        const qint64 end = written * qint64(sizeof(qint16));
        if (end - flushedTo < kStep)
            return;
        ::sync_file_range(temporary->handle(), flushedTo, end - flushedTo, SYNC_FILE_RANGE_WRITE);
        flushedTo = end;
    }

    bool fail(const QString &message)
    {
        error = {ErrorReason::File, message};
        return false;
    }
    // A write that failed, told by its reason: the disk's when it gave one, else libsndfile's.
    bool failWriting(const char *library)
    {
        if (disk.failure() != 0)
            return fail(writeFailureMessage(disk.failure(), kind(), fileName));
        return fail(
            tr("无法写入%1“%2”：%3").arg(kind(), nativePath(fileName), QString::fromUtf8(library)));
    }
    // "WAV文件", "MP3文件", ...: what the messages call the file.
    QString kind() const { return audioFormatName(format) + tr("文件"); }

    // libsndfile's header carries the rate, so its writer starts with the
    // first samples (or at Close): the engine may set its rate after Open.
    bool startWriter()
    {
        if (sndfile)
            return true;
        if (sampleRate <= 0)
            return fail(tr("无法写入采样率为 %1 Hz 的%2。").arg(sampleRate).arg(kind()));
        SF_INFO info {};
        info.samplerate = audioFileSampleRate(format, sampleRate);
        info.channels = 1;
        info.format = sndfileFormat(format);
        disk = DiskWriter(temporary->handle());
        sndfile.reset(sf_open_virtual(DiskWriter::virtualIo(), SFM_WRITE, &info, &disk));
        if (!sndfile && disk.failure() != 0)
            return failWriting(nullptr);
        if (!sndfile)
            return fail(
                tr("无法创建%1“%2”：%3")
                    .arg(kind(), nativePath(fileName), QString::fromUtf8(sf_strerror(nullptr))));
        if (!applySpeechSettings(sndfile.get(), format))
            return fail(tr("无法创建%1“%2”：音频库不接受这种格式的设置。")
                            .arg(kind(), nativePath(fileName)));
        if (info.samplerate != sampleRate)
            resampler.emplace(sampleRate, info.samplerate);
        return true;
    }
    bool writeBlocks(const qint16 *samples, qsizetype count)
    {
        for (qsizetype at = 0; at < count; at += kWriteBlock) {
            const qsizetype n = std::min(kWriteBlock, count - at);
            // libsndfile's MP3 encoder reports no failed write: the writer's record is asked too.
            if (sf_write_short(sndfile.get(), samples + at, sf_count_t(n)) != n
                || disk.failure() != 0)
                return failWriting(sf_strerror(sndfile.get()));
        }
        return true;
    }
    // The input samples go to the file, through the resampler where the format needs one.
    bool write(const qint16 *samples, qsizetype count)
    {
        if (!resampler)
            return writeBlocks(samples, count);
        resampled.clear();
        resampler->push(samples, count, resampled);
        return writeBlocks(resampled.data(), qsizetype(resampled.size()));
    }
    bool flushResampler()
    {
        if (!resampler)
            return true;
        resampled.clear();
        resampler->flush(resampled);
        return writeBlocks(resampled.data(), qsizetype(resampled.size()));
    }
    // Closes libsndfile's side and removes the temporary file.
    void drop()
    {
        joiner.reset();
        resampler.reset();
        sndfile.reset();
        temporary.reset(); // removes the file
    }
};

AudioFileStream::AudioFileStream()
    : d(new Private)
{ }

AudioFileStream::~AudioFileStream()
{
    discard();
    delete d;
}

bool AudioFileStream::open(const QString &fileName, AudioFormat otherwise)
{
    discard();
    d->fileName = fileName;
    d->format = audioFormatForFileName(fileName, otherwise);
    d->written = 0;
    d->flushedTo = 0;
    d->tags = {};
    d->error = {};
    if (fileName.isEmpty() || QFileInfo(fileName).fileName().isEmpty())
        return d->fail(tr("没有给出%1的名字。").arg(d->kind()));
    if (d->format != AudioFormat::Wav && !canWrite(d->format))
        return d->fail(tr("本机的音频库libsndfile不能写入%1。").arg(d->kind()));
    // A link is written through, as the text export does: the file it leads
    // to is replaced and the link stays, so the temporary file goes beside
    // that file.
    QFileInfo target(fileName);
    for (int depth = 0; depth < 40 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    d->targetName = target.filePath();
    if (target.isDir())
        return d->fail(tr("“%1”是一个文件夹，不是文件。").arg(nativePath(fileName)));
    if (target.exists() && !target.isFile())
        return d->fail(
            tr("“%1”不是普通文件，%2只能保存到普通文件中。").arg(nativePath(fileName), d->kind()));
    // A read-only file is the user's way of keeping it: it is not replaced.
    if (target.exists() && !target.isWritable())
        return d->fail(tr("文件“%1”是只读的，不能覆盖。").arg(nativePath(fileName)));
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return d->fail(tr("文件夹“%1”不存在。").arg(nativePath(folder.path())));

    // Hidden, beside the target, so that the rename that finishes it is atomic.
    d->temporary = std::make_unique<QTemporaryFile>(folder.filePath(temporaryName(target)));
    if (!d->temporary->open()) {
        const QString reason = d->temporary->errorString();
        d->temporary.reset();
        return d->fail(tr("无法在文件夹“%1”中写入文件：%2").arg(nativePath(folder.path()), reason));
    }
    return true;
}

bool AudioFileStream::finish()
{
    if (!isOpen())
        return d->fail(tr("%1“%2”没有打开。").arg(d->kind(), nativePath(d->fileName)));
    auto guard = qScopeGuard([this] { d->drop(); });
    if (d->joiner) {
        if (!d->joiner->finish(d->disk))
            return d->failWriting(nullptr);
    } else {
        if (!d->startWriter() || !d->flushResampler())
            return false;
        // The encoders write their last frames and the headers at close.
        const int closed = sf_close(d->sndfile.release());
        if (d->disk.failure() != 0)
            return d->failWriting(nullptr);
        if (closed != SF_ERR_NO_ERROR)
            return d->fail(tr("无法完成%1“%2”：%3")
                               .arg(d->kind(), nativePath(d->fileName),
                                    QString::fromUtf8(sf_error_number(closed))));
    }
    if (!d->tags.isEmpty()) {
        QString reason;
        if (!writeTags(d->temporary->fileName(), d->format, d->tags, &reason))
            return d->fail(reason);
    }
    // On disk before it replaces an older file, so a crash leaves one or the other whole.
    if (::fdatasync(d->temporary->handle()) != 0) {
        d->disk.setFailure(errno);
        return d->failWriting(nullptr);
    }

    const QFileInfo target(d->targetName);
    d->temporary->setPermissions(target.exists() ? QFile(d->targetName).permissions()
                                                 : defaultPermissions());
    const QByteArray from = QFile::encodeName(d->temporary->fileName());
    const QByteArray to = QFile::encodeName(d->targetName);
    if (std::rename(from.constData(), to.constData()) != 0)
        return d->fail(
            tr("无法保存%1“%2”：%3")
                .arg(d->kind(), nativePath(d->fileName), QString::fromLocal8Bit(strerror(errno))));
    d->temporary->setAutoRemove(false); // it is the target now
    return true;
}

void AudioFileStream::setTags(const AudioTags &tags)
{
    d->tags = tags;
}

void AudioFileStream::discard()
{
    d->drop();
}

void AudioFileStream::setSampleRate(int hz)
{
    if (d->sndfile)
        return; // the samples already written are at the old rate
    d->sampleRate = hz;
}

int AudioFileStream::sampleRate() const
{
    return d->sampleRate;
}

bool AudioFileStream::writeSamples(const qint16 *samples, qsizetype count)
{
    if (!isOpen() && d->error.isError())
        return false; // the first failure is the one to tell
    if (!isOpen())
        return d->fail(tr("%1“%2”没有打开。").arg(d->kind(), nativePath(d->fileName)));
    if (count <= 0)
        return true;
    if (!d->startWriter()) {
        d->drop();
        return false;
    }
    if (!d->write(samples, count)) {
        d->drop(); // nothing more can go in; what it holds would only fill the disk
        return false;
    }
    d->written += count;
    d->startWriteBack();
    return true;
}

bool AudioFileStream::writeEncoded(const QByteArray &records)
{
    if (!isOpen() && d->error.isError())
        return false;
    if (!isOpen())
        return d->fail(tr("%1“%2”没有打开。").arg(d->kind(), nativePath(d->fileName)));
    const auto failed = [this] {
        d->drop();
        return d->failWriting(nullptr);
    };
    if (!d->joiner) {
        d->joiner = PieceJoiner::create(d->format, d->sampleRate);
        if (!d->joiner || d->sndfile)
            return d->fail(tr("%1不能由分段编码的声音写成。").arg(d->kind()));
        d->disk = DiskWriter(d->temporary->handle());
        if (!d->joiner->begin(d->disk))
            return failed();
    }
    const bool whole = forEachRecord(
        records, [this](const Record &record) { return d->joiner->add(d->disk, record); });
    if (d->disk.failure() != 0)
        return failed();
    if (!whole) {
        d->drop();
        return d->fail(
            tr("写入%1“%2”的声音数据无法读取。").arg(d->kind(), nativePath(d->fileName)));
    }
    d->written = d->joiner->engineSamples();
    return true;
}

AudioFormat AudioFileStream::format() const
{
    return d->format;
}

qint64 AudioFileStream::samplesWritten() const
{
    return d->written;
}

bool AudioFileStream::isOpen() const
{
    return d->temporary != nullptr;
}

QString AudioFileStream::fileName() const
{
    return d->fileName;
}

SpeechError AudioFileStream::error() const
{
    return d->error;
}

QString AudioFileStream::temporaryFileName() const
{
    return isOpen() ? d->temporary->fileName() : QString();
}

} // namespace audiofile
