#include "TextFileWriter.h"

#include "FileKind.h"
#include "TextCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sys/stat.h>

TextFileError TextFileWriter::write(const QString &path, QStringView text)
{
    const auto failure = [&](TextFileErrorReason reason, const QString &detail) {
        return TextFileError {
            reason,
            QCoreApplication::translate("TextFileWriter",
                                        "无法保存文件：\n%1\n\n%2\n原有的文件没有改动。")
                .arg(QDir::toNativeSeparators(path), detail)};
    };

    // A folder, a pipe or a device cannot be replaced by a new file (nor would
    // the user want it to be); the temporary file would even be made beside it,
    // in /dev. A link to a regular file is written through.
    if (struct stat info {};
        ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return failure(
            TextFileErrorReason::NotAFile,
            fileKindDescription(info.st_mode)
                + QCoreApplication::translate("TextFileWriter", "文本只能保存到普通文件中。"));

    const TextCodec::Encoded encoded = TextCodec::encode(text);
    if (encoded.error.isError())
        return failure(encoded.error.reason, encoded.error.message + u'。');

    QSaveFile file(path);
    // Unbuffered, so that a failing write reports the system's reason (a full
    // disk, a file-size limit) rather than a flush failing later without one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(TextFileErrorReason::Write, file.errorString());
    // Leaving without commit() removes the temporary file and keeps the target.
    // A short write is retried, so that the write that makes no progress
    // carries the system's reason.
    for (qsizetype done = 0; done < encoded.bytes.size();) {
        const qint64 written =
            file.write(encoded.bytes.constData() + done, encoded.bytes.size() - done);
        if (written <= 0)
            return failure(TextFileErrorReason::Write, file.errorString());
        done += written;
    }
    if (!file.commit())
        return failure(TextFileErrorReason::Write, file.errorString());
    return {};
}
