#include "TextFileReader.h"

#include "LineSplitter.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>

namespace {

QString megabytes(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

TextFileReader::Result failure(TextFileErrorReason reason, const QString &what, const QString &path,
                               const QString &detail)
{
    return {QString(),
            {reason,
             QStringLiteral("%1：\n%2\n\n%3").arg(what, QDir::toNativeSeparators(path), detail)}};
}

} // namespace

TextFileReader::Result TextFileReader::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(TextFileErrorReason::Open, QStringLiteral("无法打开文件"), path,
                       file.errorString());

    const QString tooLarge = QStringLiteral("能导入的文本最多 %1 MB。").arg(megabytes(kMaxBytes));
    // A regular file says its size up front; a pipe or a special file only
    // shows it by being read, so the reading below counts too.
    if (file.size() > kMaxBytes)
        return failure(TextFileErrorReason::TooLarge, QStringLiteral("文件太大"), path,
                       QStringLiteral("它有 %1 字节，").arg(file.size()) + tooLarge);

    QByteArray bytes;
    constexpr qint64 chunk = 1024 * 1024;
    bytes.reserve(file.size() + chunk);
    for (;;) {
        const qsizetype had = bytes.size();
        bytes.resize(had + chunk);
        const qint64 got = file.read(bytes.data() + had, chunk);
        if (got < 0)
            return failure(TextFileErrorReason::Read, QStringLiteral("读取文件失败"), path,
                           file.errorString());
        bytes.resize(had + got);
        if (bytes.size() > kMaxBytes)
            return failure(TextFileErrorReason::TooLarge, QStringLiteral("文件太大"), path,
                           tooLarge);
        if (got == 0)
            break;
    }

    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    if (decoded.error.isError()) {
        const QString what = decoded.error.reason == TextFileErrorReason::NotText
            ? QStringLiteral("这不是文本文件")
            : QStringLiteral("无法识别文件的编码");
        return failure(decoded.error.reason, what, path, decoded.error.message + u'。');
    }
    return {LineSplitter::crlfLines(decoded.text), {}};
}
