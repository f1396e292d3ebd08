#include "EpubDocuments.h"

#include "ArchivePath.h"

#include <QXmlStreamReader>

namespace books::epub {

namespace {

// Font obfuscation: fonts scrambled against copying, the text itself in the clear.
const QStringList kFontObfuscation = {QStringLiteral("http://www.idpf.org/2008/embedding"),
                                      QStringLiteral("http://ns.adobe.com/pdf/enc#RC")};

Failure malformed(const QString &entry, const QXmlStreamReader &xml)
{
    return damaged(
        QStringLiteral("书中的 %1 已损坏（第 %2 行）。").arg(entry).arg(xml.lineNumber()));
}

QString textOf(QXmlStreamReader &xml)
{
    return xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
}

} // namespace

Failure damaged(const QString &detail)
{
    return {TextFileErrorReason::Damaged, detail};
}

Failure protectedBook()
{
    return {TextFileErrorReason::Protected,
            QStringLiteral("书的内容已加密，无法朗读。请导入没有数字版权保护的版本。")};
}

Failure readContainer(const QByteArray &bytes, QString *packagePath)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"rootfile")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const bool isPackage =
            attributes.value(QLatin1String("media-type")) == u"application/oebps-package+xml";
        if (packagePath->isEmpty() || isPackage)
            *packagePath = resolveLink(QString(), attributes.value(QLatin1String("full-path")));
        if (isPackage)
            break;
    }
    if (xml.hasError())
        return malformed(kContainer, xml);
    if (packagePath->isEmpty())
        return damaged(QStringLiteral("书中的 %1 没有指明书的内容在哪里。").arg(kContainer));
    return {};
}

Failure readPackage(const QByteArray &bytes, const QString &packagePath, Package *package)
{
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == u"title" && package->title.isEmpty()
            && xml.namespaceUri() == u"http://purl.org/dc/elements/1.1/") {
            package->title = textOf(xml);
        } else if (name == u"item") {
            const QString id = attributes.value(QLatin1String("id")).toString();
            package->manifest.insert(
                id,
                ManifestItem {resolveLink(packagePath, attributes.value(QLatin1String("href"))),
                              attributes.value(QLatin1String("media-type")).toString(),
                              attributes.value(QLatin1String("properties")).toString()});
        } else if (name == u"spine") {
            package->ncxId = attributes.value(QLatin1String("toc")).toString();
        } else if (name == u"itemref") {
            package->spine << attributes.value(QLatin1String("idref")).toString();
        }
    }
    if (xml.hasError())
        return malformed(packagePath, xml);
    if (package->spine.isEmpty())
        return damaged(QStringLiteral("书中的 %1 没有列出书的内容（spine）。").arg(packagePath));
    return {};
}

Failure readEncryption(const QByteArray &bytes, QSet<QString> *encrypted)
{
    QXmlStreamReader xml(bytes);
    QString algorithm;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"EncryptedData")
            algorithm.clear();
        else if (xml.name() == u"EncryptionMethod")
            algorithm = xml.attributes().value(QLatin1String("Algorithm")).toString();
        else if (xml.name() == u"CipherReference" && !kFontObfuscation.contains(algorithm))
            *encrypted << resolveLink(QString(), xml.attributes().value(QLatin1String("URI")));
    }
    if (xml.hasError())
        return malformed(kEncryption, xml);
    return {};
}

QList<TocEntry> readNav(const QByteArray &bytes, const QString &navPath)
{
    QXmlStreamReader xml(bytes);
    QList<TocEntry> first;
    QList<TocEntry> current;
    int navDepth = 0;
    bool isToc = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"nav" && --navDepth == 0) {
            if (isToc)
                return current;
            if (first.isEmpty())
                first = current;
            current.clear();
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"nav" && navDepth++ == 0) {
            isToc = xml.attributes()
                        .value(QLatin1String("http://www.idpf.org/2007/ops"), QLatin1String("type"))
                        .split(u' ')
                        .contains(u"toc");
        } else if (navDepth > 0 && xml.name() == u"a") {
            TocEntry entry;
            entry.entry = resolveLink(navPath, xml.attributes().value(QLatin1String("href")),
                                      &entry.fragment);
            entry.title = textOf(xml);
            current << entry;
        }
    }
    return xml.hasError() ? QList<TocEntry>() : first;
}

QList<TocEntry> readNcx(const QByteArray &bytes, const QString &ncxPath)
{
    QXmlStreamReader xml(bytes);
    QList<TocEntry> entries;
    QString label;
    bool inNavMap = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"navMap")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"navMap") {
            inNavMap = true;
        } else if (inNavMap && xml.name() == u"text") {
            label = textOf(xml);
        } else if (inNavMap && xml.name() == u"content") {
            TocEntry entry;
            entry.entry =
                resolveLink(ncxPath, xml.attributes().value(QLatin1String("src")), &entry.fragment);
            entry.title = std::exchange(label, QString());
            entries << entry;
        }
    }
    return xml.hasError() ? QList<TocEntry>() : entries;
}

} // namespace books::epub
