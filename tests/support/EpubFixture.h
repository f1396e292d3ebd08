#pragma once

// Small EPUB books made by the test that reads them, through libzip.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryFile>

#include <zip.h>

namespace testsupport {

struct ZipEntry
{
    QString name;
    QByteArray bytes;
};

// The bytes of a zip archive holding the entries in their order, each
// compressed but "mimetype", which EPUB wants first and stored.
inline QByteArray zipOf(const QList<ZipEntry> &entries, const char *password = nullptr)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    const QByteArray path = QFile::encodeName(file.fileName());
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_TRUNCATE | ZIP_CREATE, &error);
    if (!archive)
        return {};
    for (const ZipEntry &entry : entries) {
        // libzip reads the data at zip_close: it is copied, not borrowed.
        void *copy = std::malloc(size_t(qMax<qsizetype>(1, entry.bytes.size())));
        std::memcpy(copy, entry.bytes.constData(), size_t(entry.bytes.size()));
        zip_source_t *source =
            zip_source_buffer(archive, copy, zip_uint64_t(entry.bytes.size()), 1);
        const zip_int64_t index =
            zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (entry.name == u"mimetype")
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        else if (password)
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, password);
    }
    if (zip_close(archive) != 0)
        return {};
    // libzip put a new file in the temporary one's place.
    QFile written(file.fileName());
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

inline QByteArray xhtml(const QByteArray &body, const QByteArray &head = "<title>书</title>")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\">\n"
           "<head>"
        + head + "</head>\n<body>\n" + body + "\n</body>\n</html>\n";
}

inline ZipEntry containerFor(const QByteArray &packagePath)
{
    return {u"META-INF/container.xml"_qs,
            "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
            "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
            "<rootfile full-path=\""
                + packagePath
                + "\" media-type=\"application/oebps-package+xml\"/>"
                  "</rootfiles></container>"};
}

// A package document in OEBPS/ with the manifest items and spine given as XML.
inline ZipEntry packageOf(const QByteArray &manifest, const QByteArray &spine,
                          const QByteArray &title = "风起")
{
    return {
        u"OEBPS/content.opf"_qs,
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"id\">"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier "
        "id=\"id\">x</dc:identifier>"
        "<dc:title>"
            + title
            + "</dc:title><dc:language>zh</dc:language></metadata>"
              "<manifest>"
            + manifest + "</manifest>" + spine + "</package>"};
}

// A two-chapter EPUB 3 book with a navigation document: the entries, before
// any extra ones, so that a test can add to them or leave one out.
inline QList<ZipEntry> twoChapterBook()
{
    return {
        {u"mimetype"_qs, "application/epub+zip"},
        containerFor("OEBPS/content.opf"),
        packageOf("<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
                  "properties=\"nav\"/>"
                  "<item id=\"c1\" href=\"text/c1.xhtml\" media-type=\"application/xhtml+xml\"/>"
                  "<item id=\"c2\" href=\"text/c2.xhtml\" media-type=\"application/xhtml+xml\"/>",
                  "<spine><itemref idref=\"c1\"/><itemref idref=\"c2\"/></spine>"),
        {u"OEBPS/nav.xhtml"_qs,
         xhtml("<nav epub:type=\"toc\"><ol><li><a href=\"text/c1.xhtml\">第一章 风起</a></li>"
               "<li><a href=\"text/c2.xhtml\">第二章 云涌</a></li></ol></nav>")},
        {u"OEBPS/text/c1.xhtml"_qs, xhtml("<h1>第一章 风起</h1><p>山风吹过竹林。</p>")},
        {u"OEBPS/text/c2.xhtml"_qs, xhtml("<h1>第二章 云涌</h1><p>云从东边来。</p>")},
    };
}

} // namespace testsupport
