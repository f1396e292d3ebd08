#include "EpubReader.h"

#include "BookLimits.h"
#include "EpubDocuments.h"
#include "MarkupText.h"
#include "RegularFile.h"
#include "TextCodec.h"
#include "ZipArchive.h"

#include <algorithm>

namespace books {

namespace {

using namespace epub;

// Adobe ADEPT's licence, and Apple FairPlay's.
const QStringList kDrmFiles = {QStringLiteral("META-INF/rights.xml"),
                               QStringLiteral("META-INF/sinf.xml")};

Failure entryFailure(const QString &entry, ZipArchive::Status status)
{
    switch (status) {
    case ZipArchive::Status::Ok:
        break;
    case ZipArchive::Status::Missing:
        return damaged(QStringLiteral("书中缺少 %1。").arg(entry));
    case ZipArchive::Status::Damaged:
        return damaged(QStringLiteral("书中的 %1 已损坏。").arg(entry));
    case ZipArchive::Status::Encrypted:
        return protectedBook();
    case ZipArchive::Status::TooLarge:
        return {TextFileErrorReason::TooLarge,
                QStringLiteral("书中的 %1 解压后太大：每个文件最多 %2 MB，全书最多 %3 MB。")
                    .arg(entry)
                    .arg(kMaxEntryBytes / (1024 * 1024))
                    .arg(kMaxUnpackedBytes / (1024 * 1024))};
    }
    return {};
}

bool isContentDocument(const ManifestItem &item)
{
    return item.mediaType == u"application/xhtml+xml" || item.mediaType == u"text/html"
        || item.mediaType.isEmpty();
}

class EpubBook
{
public:
    explicit EpubBook(ZipArchive &archive)
        : m_archive(archive)
    { }

    Failure read(Book *book);

private:
    Failure readEntry(const QString &entry, QByteArray *bytes)
    {
        ZipArchive::Entry read = m_archive.read(entry);
        *bytes = std::move(read.bytes);
        return entryFailure(entry, read.status);
    }
    Failure addDocument(const QString &entry, QString *text);
    QList<chapters::Chapter> chaptersOf(const QList<TocEntry> &toc) const;
    QList<TocEntry> tableOfContents(const Package &package);

    ZipArchive &m_archive;
    QHash<QString, int> m_starts; // where each document's text starts
    QHash<QString, QHash<QString, int>> m_ids; // where its ids are, from its start
};

Failure EpubBook::addDocument(const QString &entry, QString *text)
{
    QByteArray bytes;
    if (Failure failure = readEntry(entry, &bytes); failure.reason != TextFileErrorReason::None)
        return failure;
    const qsizetype room = kMaxTextLength - text->size();
    MarkupResult read = readXhtml(bytes, room);
    // A document that declares entities of its own means them as XML; one
    // that fails as XML with them is broken, or a bomb of entities that
    // expand into each other.
    if (read.malformed && bytes.contains("<!ENTITY"))
        return damaged(
            QStringLiteral("书中的 %1 已损坏（第 %2 行）。").arg(entry).arg(read.errorLine));
    if (read.malformed) {
        // A document that is not well-formed XML: read as a browser would read it.
        TextCodec::Decoded decoded = TextCodec::decode(bytes);
        if (decoded.error.isError())
            return damaged(
                QStringLiteral("书中的 %1 已损坏：%2。").arg(entry, decoded.error.message));
        read = readHtml(decoded.text.toUtf8(), room);
    }
    if (read.tooLong)
        return {
            TextFileErrorReason::TooLarge,
            QStringLiteral("书的文字太多：能导入的文字最多 %1 万字。").arg(kMaxTextLength / 10000)};
    if (read.document.text.isEmpty())
        return {};
    // A blank line between one document and the next.
    if (!text->isEmpty())
        text->append(u"\r\n");
    m_starts.insert(entry, int(text->size()));
    m_ids.insert(entry, std::move(read.document.ids));
    text->append(read.document.text);
    if (text->size() > kMaxTextLength)
        return {
            TextFileErrorReason::TooLarge,
            QStringLiteral("书的文字太多：能导入的文字最多 %1 万字。").arg(kMaxTextLength / 10000)};
    return {};
}

QList<TocEntry> EpubBook::tableOfContents(const Package &package)
{
    QByteArray bytes;
    for (const ManifestItem &item : package.manifest) {
        if (item.properties.split(u' ').contains(u"nav") && !item.entry.isEmpty()
            && readEntry(item.entry, &bytes).reason == TextFileErrorReason::None) {
            if (QList<TocEntry> toc = readNav(bytes, item.entry); !toc.isEmpty())
                return toc;
        }
    }
    ManifestItem ncx = package.manifest.value(package.ncxId);
    if (ncx.entry.isEmpty()) {
        for (const ManifestItem &item : package.manifest) {
            if (item.mediaType == u"application/x-dtbncx+xml")
                ncx = item;
        }
    }
    if (!ncx.entry.isEmpty() && readEntry(ncx.entry, &bytes).reason == TextFileErrorReason::None)
        return readNcx(bytes, ncx.entry);
    return {};
}

QList<chapters::Chapter> EpubBook::chaptersOf(const QList<TocEntry> &toc) const
{
    QList<chapters::Chapter> list;
    for (const TocEntry &entry : toc) {
        const auto start = m_starts.constFind(entry.entry);
        // A link to a picture, a note outside the spine, or a page with no text.
        if (start == m_starts.cend() || entry.title.isEmpty())
            continue;
        const int offset = *start + m_ids.value(entry.entry).value(entry.fragment, 0);
        list << chapters::Chapter {offset, entry.title};
    }
    // In reading order, as the chapter list and its navigation take them.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto &a, const auto &b) { return a.offset < b.offset; });
    return list;
}

Failure EpubBook::read(Book *book)
{
    QByteArray bytes;
    for (const QString &drm : kDrmFiles) {
        if (m_archive.contains(drm))
            return protectedBook();
    }
    if (m_archive.contains(u"mimetype"_qs)) {
        if (Failure failure = readEntry(u"mimetype"_qs, &bytes);
            failure.reason != TextFileErrorReason::None)
            return failure;
        if (bytes.trimmed() != "application/epub+zip")
            return damaged(QStringLiteral("它不是 EPUB 电子书（它的类型是 %1）。")
                               .arg(QString::fromUtf8(bytes.trimmed().left(80))));
    }
    if (Failure failure = readEntry(kContainer, &bytes);
        failure.reason != TextFileErrorReason::None)
        return failure;
    QString packagePath;
    if (Failure failure = readContainer(bytes, &packagePath);
        failure.reason != TextFileErrorReason::None)
        return failure;
    QSet<QString> encrypted;
    if (m_archive.contains(kEncryption)) {
        if (Failure failure = readEntry(kEncryption, &bytes);
            failure.reason != TextFileErrorReason::None)
            return failure;
        if (Failure failure = readEncryption(bytes, &encrypted);
            failure.reason != TextFileErrorReason::None)
            return failure;
    }
    if (encrypted.contains(packagePath))
        return protectedBook();
    if (Failure failure = readEntry(packagePath, &bytes);
        failure.reason != TextFileErrorReason::None)
        return failure;
    Package package;
    if (Failure failure = readPackage(bytes, packagePath, &package);
        failure.reason != TextFileErrorReason::None)
        return failure;

    QString text;
    for (const QString &id : std::as_const(package.spine)) {
        const auto item = package.manifest.constFind(id);
        if (item == package.manifest.cend() || item->entry.isEmpty())
            return damaged(QStringLiteral("书的内容列出了 %1，书中却没有它。").arg(id));
        if (!isContentDocument(*item) || m_starts.contains(item->entry))
            continue;
        if (encrypted.contains(item->entry))
            return protectedBook();
        if (Failure failure = addDocument(item->entry, &text);
            failure.reason != TextFileErrorReason::None)
            return failure;
    }
    if (text.isEmpty())
        return damaged(QStringLiteral("书中没有可以朗读的文字。"));
    book->title = package.title;
    if (QList<chapters::Chapter> list = chaptersOf(tableOfContents(package)); !list.isEmpty())
        book->chapters = std::move(list);
    book->text = std::move(text);
    return {};
}

} // namespace

Book readEpub(QByteArray bytes, const QString &path)
{
    Book book;
    QString zipError;
    std::unique_ptr<ZipArchive> archive =
        ZipArchive::open(std::move(bytes), kMaxEntryBytes, kMaxUnpackedBytes, &zipError);
    Failure failure;
    if (!archive) {
        failure = damaged(QStringLiteral("文件已损坏，或者不是 EPUB 电子书。"));
    } else {
        EpubBook epub(*archive);
        failure = epub.read(&book);
    }
    if (failure.reason == TextFileErrorReason::None)
        return book;
    const QString what = failure.reason == TextFileErrorReason::Protected
        ? QStringLiteral("这本书受数字版权保护（DRM）")
        : failure.reason == TextFileErrorReason::TooLarge ? QStringLiteral("书太大")
                                                          : QStringLiteral("无法读取电子书");
    return Book::failed(failure.reason, what, path, failure.detail);
}

} // namespace books
