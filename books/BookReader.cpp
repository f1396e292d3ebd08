#include "BookReader.h"

#include "BookLimits.h"
#include "EpubReader.h"
#include "Fb2Reader.h"
#include "MarkupText.h"
#include "RegularFile.h"
#include "TextCodec.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace books {

namespace {

// The encoding a page declares in its first bytes (<meta charset>, an XML
// declaration), where it is one of the Chinese code pages: browsers read all
// of GB2312, GBK and GB18030 as GB18030. Anything else is detected as a text
// file's encoding is.
bool declaresGb(QByteArrayView bytes)
{
    static const QRegularExpression charset(
        QStringLiteral(R"((?:charset|encoding)\s*=\s*["']?\s*(gb2312|gbk|gb18030|x-gbk|cp936))"),
        QRegularExpression::CaseInsensitiveOption);
    return charset.match(QString::fromLatin1(bytes.first(qMin<qsizetype>(bytes.size(), 2048))))
        .hasMatch();
}

Book readHtmlFile(QByteArray &&bytes, const QString &path)
{
    const bool gb = declaresGb(bytes) && TextCodec::detect(bytes) != TextCodec::Encoding::Utf8Bom;
    TextCodec::Decoded decoded =
        gb ? TextCodec::decodeAs(bytes, TextCodec::Encoding::Gb18030) : TextCodec::decode(bytes);
    bytes = QByteArray();
    if (decoded.error.isError())
        return Book::failed(decoded.error.reason, QStringLiteral("无法读取网页"), path,
                            decoded.error.message + u'。');
    MarkupResult read = readHtml(decoded.text.toUtf8(), kMaxTextLength);
    if (read.tooLong)
        return Book::failed(TextFileErrorReason::TooLarge, QStringLiteral("文件太大"), path,
                            QStringLiteral("网页的文字太多：能导入的文字最多 %1 万字。")
                                .arg(kMaxTextLength / 10000));
    if (read.malformed)
        return Book::failed(TextFileErrorReason::Damaged, QStringLiteral("无法读取网页"), path,
                            QStringLiteral("它不是能读懂的 HTML 文件。"));
    Book book;
    book.text = std::move(read.document.text);
    return book;
}

} // namespace

QStringList patterns(Format format)
{
    switch (format) {
    case Format::Text:
        return {u"*.txt"_qs};
    case Format::Epub:
        return {u"*.epub"_qs};
    case Format::Html:
        return {u"*.html"_qs, u"*.htm"_qs, u"*.xhtml"_qs};
    case Format::Fb2:
        return {u"*.fb2"_qs};
    }
    return {};
}

Format formatOf(const QString &path, QByteArrayView head)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (Format format : {Format::Text, Format::Epub, Format::Html, Format::Fb2}) {
        if (patterns(format).contains(QStringLiteral("*.") + suffix))
            return format;
    }
    // An EPUB begins with its uncompressed "mimetype" entry.
    if (head.startsWith("PK\x03\x04") && head.size() >= 58 && head.sliced(30, 8) == "mimetype"
        && head.sliced(38, 20) == "application/epub+zip")
        return Format::Epub;
    const QByteArray start = head.first(qMin<qsizetype>(head.size(), 1024)).toByteArray().toLower();
    const QByteArray trimmed = start.trimmed();
    if (trimmed.startsWith("<?xml") && start.contains("<fictionbook"))
        return Format::Fb2;
    if (trimmed.startsWith("<!doctype html") || trimmed.startsWith("<html"))
        return Format::Html;
    return Format::Text;
}

Book read(const QString &path)
{
    RegularFile file = RegularFile::read(path, kMaxFileBytes);
    if (file.error.isError())
        return {QString(), QString(), std::nullopt, file.error};
    switch (formatOf(path, file.bytes)) {
    case Format::Epub:
        return readEpub(std::move(file.bytes), path);
    case Format::Html:
        return readHtmlFile(std::move(file.bytes), path);
    case Format::Fb2:
        return readFb2(file.bytes, path);
    case Format::Text:
        break;
    }
    TextFileReader::Result text = TextFileReader::decode(std::move(file.bytes), path);
    return {std::move(text.text), QString(), std::nullopt, text.error};
}

} // namespace books
