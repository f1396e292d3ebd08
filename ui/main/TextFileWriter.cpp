/*
 * Encodes the text and saves it through QSaveFile, which collects the bytes in a temporary file
 * and replaces the target only at commit().
 */
#include "TextFileWriter.h"

#include "TextCodec.h"

#include <QDir>
#include <QSaveFile>

TextFileError TextFileWriter::write(const QString &path, QStringView text)
{
    const auto failure = [&](TextFileErrorReason reason, const QString &detail) {
        // Both values go into one arg() call, so a "%2" within the path is not taken for a
        // placeholder.
        return TextFileError {reason,
                              QStringLiteral("无法保存文件：\n%1\n\n%2\n原有的文件没有改动。")
                                  .arg(QDir::toNativeSeparators(path), detail)};
    };

    // Encoding comes first, so text that fails to encode ends here before any file is opened.
    const TextCodec::Encoded encoded = TextCodec::encode(text);
    if (encoded.error.isError())
        return failure(encoded.error.reason, encoded.error.message + u'。');

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(TextFileErrorReason::Write, file.errorString());
    // Leaving without commit() removes the temporary file and keeps the target.
    if (file.write(encoded.bytes) != encoded.bytes.size())
        return failure(TextFileErrorReason::Write, file.errorString());
    if (!file.commit())
        return failure(TextFileErrorReason::Write, file.errorString());
    return {};
}
