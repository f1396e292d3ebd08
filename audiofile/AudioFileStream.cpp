#include "AudioFileStream.h"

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

} // namespace

struct AudioFileStream::Private
{
    QString fileName;
    // The file replaced at the end: fileName, or the file its links lead to.
    QString targetName;
    int sampleRate = AudioFileStream::kDefaultSampleRate;
    qint64 written = 0;
    SpeechError error;
    std::unique_ptr<QTemporaryFile> temporary;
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
    // libsndfile's header carries the rate, so its writer starts with the
    // first samples (or at Close): the engine may set its rate after Open.
    bool startWriter()
    {
        if (sndfile)
            return true;
        if (sampleRate <= 0)
            return fail(tr("无法写入采样率为 %1 Hz 的WAV文件。").arg(sampleRate));
        SF_INFO info {};
        info.samplerate = sampleRate;
        info.channels = 1;
        info.format = SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
        sndfile.reset(sf_open_fd(temporary->handle(), SFM_WRITE, &info, SF_FALSE));
        if (!sndfile)
            return fail(tr("无法创建WAV文件“%1”：%2")
                            .arg(nativePath(fileName), QString::fromUtf8(sf_strerror(nullptr))));
        // RF64 only when the data outgrows RIFF: on close, a smaller file is
        // written as a plain RIFF WAVE that every player reads.
        if (sf_command(sndfile.get(), SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE) != SF_TRUE)
            return fail(
                tr("无法创建WAV文件“%1”：音频库不能写入RIFF格式。").arg(nativePath(fileName)));
        return true;
    }
    // Closes libsndfile's side and removes the temporary file.
    void drop()
    {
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

bool AudioFileStream::open(const QString &fileName)
{
    discard();
    d->fileName = fileName;
    d->written = 0;
    d->flushedTo = 0;
    d->error = {};
    if (fileName.isEmpty() || QFileInfo(fileName).fileName().isEmpty())
        return d->fail(tr("没有给出WAV文件的名字。"));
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
            tr("“%1”不是普通文件，WAV文件只能保存到普通文件中。").arg(nativePath(fileName)));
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
        return d->fail(tr("WAV文件“%1”没有打开。").arg(nativePath(d->fileName)));
    auto guard = qScopeGuard([this] { d->drop(); });
    if (!d->startWriter())
        return false;
    const int closed = sf_close(d->sndfile.release());
    if (closed != SF_ERR_NO_ERROR)
        return d->fail(
            tr("无法完成WAV文件“%1”：%2")
                .arg(nativePath(d->fileName), QString::fromUtf8(sf_error_number(closed))));
    // On disk before it replaces an older file, so a crash leaves one or the other whole.
    if (::fdatasync(d->temporary->handle()) != 0)
        return d->fail(tr("无法完成WAV文件“%1”：%2")
                           .arg(nativePath(d->fileName), QString::fromLocal8Bit(strerror(errno))));

    const QFileInfo target(d->targetName);
    d->temporary->setPermissions(target.exists() ? QFile(d->targetName).permissions()
                                                 : defaultPermissions());
    const QByteArray from = QFile::encodeName(d->temporary->fileName());
    const QByteArray to = QFile::encodeName(d->targetName);
    if (std::rename(from.constData(), to.constData()) != 0)
        return d->fail(tr("无法保存WAV文件“%1”：%2")
                           .arg(nativePath(d->fileName), QString::fromLocal8Bit(strerror(errno))));
    d->temporary->setAutoRemove(false); // it is the target now
    return true;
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
    if (!isOpen())
        return d->fail(tr("WAV文件“%1”没有打开。").arg(nativePath(d->fileName)));
    if (count <= 0)
        return true;
    if (!d->startWriter()) {
        d->drop();
        return false;
    }
    const sf_count_t done = sf_write_short(d->sndfile.get(), samples, sf_count_t(count));
    d->written += done;
    d->startWriteBack();
    if (done != count)
        return d->fail(
            tr("无法写入WAV文件“%1”：%2")
                .arg(nativePath(d->fileName), QString::fromUtf8(sf_strerror(d->sndfile.get()))));
    return true;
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
