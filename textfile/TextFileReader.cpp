/*
 * Chains reading, decoding and line-end conversion, stopping at the first failure. Read errors
 * pass through as they are, while decoding errors gain a heading and the path here.
 */
#include "TextFileReader.h"

#include "LineSplitter.h"
#include "RegularFile.h"
#include "TextCodec.h"

TextFileReader::Result TextFileReader::read(const QString &path)
{
    RegularFile file = RegularFile::read(path, kMaxBytes);
    if (file.error.isError())
        return {QString(), file.error};
    return decode(std::move(file.bytes), path);
}

TextFileReader::Result TextFileReader::decode(QByteArray &&bytes, const QString &path)
{
    TextCodec::Decoded decoded = TextCodec::decode(bytes);
    bytes = QByteArray(); // a novel is not held three times over
    if (decoded.error.isError()) {
        // GB18030 is the fallback of detection, so a failure there leaves no encoding to name.
        const QString what = decoded.error.reason == TextFileErrorReason::NotText
            ? QStringLiteral("这不是文本文件")
            : decoded.encoding == TextCodec::Encoding::Gb18030
            ? QStringLiteral("无法识别文件的编码")
            : QStringLiteral("文件中有无效的字节");
        return {QString(),
                {decoded.error.reason, importFailure(what, path, decoded.error.message + u'。')}};
    }
    // The move selects the overload that can hand the text back uncopied.
    return {LineSplitter::crlfLines(std::move(decoded.text)), {}};
}
