#include "RegularFile.h"

#include "FileKind.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

QString importFailure(const QString &what, const QString &path, const QString &detail)
{
    return QStringLiteral("%1：\n%2\n\n%3").arg(what, QDir::toNativeSeparators(path), detail);
}

namespace {

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

RegularFile failure(TextFileErrorReason reason, const QString &what, const QString &path,
                    const QString &detail)
{
    return {QByteArray(), {reason, importFailure(what, path, detail)}};
}

} // namespace

RegularFile RegularFile::read(const QString &path, qint64 maxBytes)
{
    // Opened without waiting, so that a pipe nobody writes into cannot hold the
    // window, and checked on the descriptor itself, so that nothing can be put
    // in the file's place between the check and the reading.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    const auto notAFile = [&path](mode_t mode) {
        return failure(TextFileErrorReason::NotAFile, QStringLiteral("这不是普通文件"), path,
                       fileKindDescription(mode) + QStringLiteral("只能导入普通文件。"));
    };
    const auto cannotOpen = [&path](int error) {
        return failure(TextFileErrorReason::Open, QStringLiteral("无法打开文件"), path,
                       QString::fromLocal8Bit(std::strerror(error)));
    };
    struct stat info = {};
    if (fd < 0) {
        const int openError = errno;
        // A socket cannot be opened at all: say what it is rather than ENXIO.
        if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return notAFile(info.st_mode);
        return cannotOpen(openError);
    }
    auto closeFd = qScopeGuard([fd] { ::close(fd); });
    if (::fstat(fd, &info) != 0)
        return cannotOpen(errno);
    if (!S_ISREG(info.st_mode))
        return notAFile(info.st_mode);

    const QString tooLarge = QStringLiteral("能导入的文件最多 %1 MB。").arg(megabytes(maxBytes));
    // The size from the file's metadata, before a byte is read; the reading
    // below counts too, for a file that grows meanwhile.
    if (info.st_size > maxBytes)
        return failure(TextFileErrorReason::TooLarge, QStringLiteral("文件太大"), path,
                       QStringLiteral("它有 %1 字节，").arg(qint64(info.st_size)) + tooLarge);

    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return failure(TextFileErrorReason::Open, QStringLiteral("无法打开文件"), path,
                       file.errorString());
    closeFd.dismiss(); // the file closes it now

    QByteArray bytes;
    constexpr qint64 chunk = 1024 * 1024;
    bytes.reserve(qsizetype(info.st_size) + chunk);
    for (;;) {
        const qsizetype had = bytes.size();
        bytes.resize(had + chunk);
        const qint64 got = file.read(bytes.data() + had, chunk);
        if (got < 0)
            return failure(TextFileErrorReason::Read, QStringLiteral("读取文件失败"), path,
                           file.errorString());
        bytes.resize(had + got);
        if (bytes.size() > maxBytes)
            return failure(TextFileErrorReason::TooLarge, QStringLiteral("文件太大"), path,
                           tooLarge);
        if (got == 0)
            break;
    }
    return {std::move(bytes), {}};
}
