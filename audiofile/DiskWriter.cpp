/*
 * Moves bytes between libsndfile or a direct caller and one file descriptor, keeping the errno of
 * the first failure. libsndfile gets the DiskWriter back as user data in the callbacks, so the
 * object must stay at its address while a SNDFILE uses it. Direct calls and callbacks share the
 * kernel's file offset; no position is kept here. The descriptor is borrowed and never closed.
 */
#include "DiskWriter.h"

#include <QCoreApplication>
#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace audiofile {

bool DiskWriter::write(const void *data, qint64 size)
{
    if (m_failure != 0)
        return false;
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        // The kernel may take only part: of 10000 bytes it might accept 4096, and the next round
        // offers the remaining 5904.
        const ssize_t n = ::write(m_fd, bytes, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            setFailure(n < 0 ? errno : ENOSPC); // a write of nothing: the disk takes no more
            return false;
        }
        bytes += n;
        size -= n;
    }
    return true;
}

bool DiskWriter::seek(qint64 offset)
{
    if (::lseek(m_fd, off_t(offset), SEEK_SET) < 0) {
        setFailure(errno);
        return false;
    }
    return true;
}

qint64 DiskWriter::position() const
{
    return qint64(::lseek(m_fd, 0, SEEK_CUR));
}

qint64 DiskWriter::size() const
{
    struct stat st
    {
    };
    // fstat() leaves the file offset alone, which seeking to the end to measure would not.
    return ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : -1;
}

namespace {

DiskWriter &writerOf(void *user)
{
    return *static_cast<DiskWriter *>(user);
}

sf_count_t fileLength(void *user)
{
    return writerOf(user).size();
}

sf_count_t seekIn(sf_count_t offset, int whence, void *user)
{
    // whence passes straight through, as libsndfile uses the SEEK_ values of the system.
    const off_t at = ::lseek(writerOf(user).fd(), off_t(offset), whence);
    if (at < 0)
        writerOf(user).setFailure(errno);
    return sf_count_t(at);
}

sf_count_t readFrom(void *data, sf_count_t count, void *user)
{
    // libsndfile reads back what it wrote (headers, FLAC's seek table).
    sf_count_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::read(writerOf(user).fd(), static_cast<char *>(data) + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        // End of file and a read error both stop the loop, and the caller sees a short count.
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

sf_count_t writeTo(const void *data, sf_count_t count, void *user)
{
    // All or nothing: a write that fails halfway reports 0, although some bytes may have reached
    // the file.
    return writerOf(user).write(data, qint64(count)) ? count : 0;
}

sf_count_t tellIn(void *user)
{
    return writerOf(user).position();
}

} // namespace

SF_VIRTUAL_IO *DiskWriter::virtualIo()
{
    // The order must match SF_VIRTUAL_IO's members: length, seek, read, write, tell. One static
    // table serves all writers, because the state lives in the user data.
    static SF_VIRTUAL_IO io {fileLength, seekIn, readFrom, writeTo, tellIn};
    return &io;
}

QString writeFailureMessage(int error, const QString &kind, const QString &fileName)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("audiofile::DiskWriter", text);
    };
    const QString name = QDir::toNativeSeparators(fileName);
    switch (error) {
    case ENOSPC:
    // A used-up quota is told as a full disk, since freeing space helps in both cases.
    case EDQUOT:
        return tr("磁盘已满，无法写完%1“%2”。请腾出空间，或保存到另一个磁盘。").arg(kind, name);
    case EFBIG:
        return tr("%1“%2”太大，超出了这个磁盘或系统允许的文件大小。请保存到另一个磁盘，"
                  "或分章保存。")
            .arg(kind, name);
    default:
        return tr("无法写入%1“%2”：%3").arg(kind, name, QString::fromLocal8Bit(strerror(error)));
    }
}

} // namespace audiofile
