// EPUB, HTML and FB2 files read into the text area's text and chapter list.
#include "BookReader.h"
#include "EpubFixture.h"
#include "TestSupport.h"
#include "ZipArchive.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace testsupport;
using books::Book;

// QVariant carries the tables' values from the _data slots to QFETCH, so the enums used there are
// declared to the meta-type system.
Q_DECLARE_METATYPE(TextFileErrorReason)
Q_DECLARE_METATYPE(books::ZipArchive::Status)

namespace {

// What the reader is to make of twoChapterBook(): each block ends in CRLF, and a blank line parts
// one spine document from the next.
const QByteArray kTwoChapterText =
    "第一章 风起\r\n山风吹过竹林。\r\n\r\n第二章 云涌\r\n云从东边来。\r\n";

// Works on a copy. A replaced entry keeps its place in the archive, and a name not found is added
// at the end.
QList<ZipEntry> replaced(QList<ZipEntry> entries, const QString &name, const QByteArray &bytes)
{
    for (ZipEntry &entry : entries) {
        if (entry.name == name) {
            entry.bytes = bytes;
            return entries;
        }
    }
    entries << ZipEntry {name, bytes};
    return entries;
}

QList<ZipEntry> without(QList<ZipEntry> entries, const QString &name)
{
    entries.removeIf([&](const ZipEntry &entry) { return entry.name == name; });
    return entries;
}

// A book of one spine document with this body, and no table of contents.
QList<ZipEntry> oneDocumentBook(const QByteArray &document)
{
    // The href is relative to the package's folder: c1.xhtml in OEBPS/content.opf is the entry
    // OEBPS/c1.xhtml.
    return {
        {u"mimetype"_qs, "application/epub+zip"},
        containerFor("OEBPS/content.opf"),
        packageOf("<item id=\"c1\" href=\"c1.xhtml\" media-type=\"application/xhtml+xml\"/>",
                  "<spine><itemref idref=\"c1\"/></spine>"),
        {u"OEBPS/c1.xhtml"_qs, document},
    };
}

// "title|the text its offset points at" for each chapter.
QStringList described(const Book &book)
{
    // Six UTF-16 units are enough to show a wrong offset: "第一章 风起" is just six long, while "雨" is
    // followed by its CRLF and three units of the next line. The chapters must be set, as the
    // optional is read unchecked.
    QStringList out;
    for (const chapters::Chapter &chapter : *book.chapters)
        out << chapter.title + u'|' + book.text.mid(chapter.offset, 6);
    return out;
}

} // namespace

// The table-driven book tests write each row's bytes to a temporary folder and read them back
// through books::read(): one table holds what is read and with what result, the other what is
// refused as a whole and why. archiveKeepsItsBounds() works on ZipArchive itself, where the bounds
// can be set small.
class tst_BookReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBooks_data();
    void readsBooks();
    void refusesWholeBooks_data();
    void refusesWholeBooks();
    void keepsTheRegularFileRules();
    void archiveKeepsItsBounds_data();
    void archiveKeepsItsBounds();

private:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        writeFile(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

void tst_BookReader::readsBooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Empty with no table of contents: the headings are found as in a text file.
    QTest::addColumn<QStringList>("chapters");
    QTest::addColumn<QString>("title");

    const QStringList twoChapters = {u"第一章 风起|第一章 风起"_qs, u"第二章 云涌|第二章 云涌"_qs};
    QTest::newRow("epub 3, nav") << "book.epub" << zipOf(twoChapterBook())
                                 << QString::fromUtf8(kTwoChapterText) << twoChapters << "风起";
    QTest::newRow("no extension, told by its first bytes")
        << "book" << zipOf(twoChapterBook()) << QString::fromUtf8(kTwoChapterText) << twoChapters
        << "风起";

    // EPUB 2: the NCX, with a nested point into the middle of a document, and
    // the spine's order, not the manifest's.
    QList<ZipEntry> epub2 = without(twoChapterBook(), u"OEBPS/nav.xhtml"_qs);
    epub2 = replaced(
        epub2, u"OEBPS/content.opf"_qs,
        packageOf("<item id=\"c2\" href=\"text/c2.xhtml\" media-type=\"application/xhtml+xml\"/>"
                  "<item id=\"c1\" href=\"text/c1.xhtml\" media-type=\"application/xhtml+xml\"/>"
                  "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>",
                  "<spine toc=\"ncx\"><itemref idref=\"c1\"/><itemref idref=\"c2\"/></spine>")
            .bytes);
    // The id s2 sits in the middle of this document, and the nested point of the NCX leads to it.
    // In the expected text 雨 stands at offset 35: 19 units for the first document and its blank
    // line, 8 for the heading line and 8 for the sentence.
    epub2 = replaced(
        epub2, u"OEBPS/text/c2.xhtml"_qs,
        xhtml("<h1>第二章 云涌</h1><p>云从东边来。</p><h2 id=\"s2\">雨</h2><p>下雨了。</p>"));
    // The nested point comes out as a chapter beside its parent. The line break and spaces in the
    // second label become one space, unlike a break between hanzi in the body, which vanishes.
    epub2 << ZipEntry {u"OEBPS/toc.ncx"_qs,
                       "<?xml version=\"1.0\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" "
                       "version=\"2005-1\">"
                       "<docTitle><text>风起</text></docTitle><navMap>"
                       "<navPoint id=\"p1\"><navLabel><text>第一章 风起</text></navLabel><content "
                       "src=\"text/c1.xhtml\"/></navPoint>"
                       "<navPoint id=\"p2\"><navLabel><text>第二章\n  "
                       "云涌</text></navLabel><content src=\"text/c2.xhtml\"/>"
                       "<navPoint id=\"p3\"><navLabel><text>雨</text></navLabel><content "
                       "src=\"text/c2.xhtml#s2\"/></navPoint>"
                       "</navPoint></navMap></ncx>"};
    QTest::newRow("epub 2, ncx")
        << "book.epub" << zipOf(epub2)
        << "第一章 风起\r\n山风吹过竹林。\r\n\r\n第二章 云涌\r\n云从东边来。\r\n雨\r\n下雨了。\r\n"
        << QStringList {u"第一章 风起|第一章 风起"_qs, u"第二章 云涌|第二章 云涌"_qs,
                        u"雨|雨\r\n下雨了"_qs}
        << "风起";

    // What a listener does not hear stays out; line breaks between Chinese
    // characters join them, between words they are a space.
    QTest::newRow("markup left out")
        << "book.epub"
        << zipOf(oneDocumentBook(
               xhtml("<script>alert('脚本');</script><style>p { color: red }</style>"
                     "<p>　　图<img src=\"a.png\" alt=\"图片\"/>后<ruby>长<rt>zhǎng</rt></ruby>大"
                     "<span epub:type=\"pagebreak\" title=\"12\">12</span>了。</p>\n"
                     "<p>今天\n  天气 Hello\n "
                     "world&nbsp;&hellip;&eacute;</p><div><p>表</p><table><tr><td>甲</td>"
                     "<td>乙</td></tr></table></div><pre>一行\n  二行</pre>",
                     "<title>不读的标题</title><style>h1 {}</style>")))
        << "　　图后长大了。\r\n今天天气 Hello world\u00a0…é\r\n表\r\n甲 乙\r\n一行\r\n  二行\r\n"
        << QStringList() << "风起";

    // Under a DOCTYPE that names HTML's DTD the reader does not fetch, its
    // entities are known all the same.
    QTest::newRow("html's entities under an xhtml 1.1 doctype")
        << "book.epub"
        << zipOf(oneDocumentBook(
               "<?xml version=\"1.0\"?><!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
               "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\"><html "
               "xmlns=\"http://www.w3.org/1999/"
               "xhtml\"><body><p>caf&eacute;&mdash;&hellip;&#x4E2D;</p>"
               "</body></html>"))
        << "café—…中\r\n"
        << QStringList() << "风起";
    // Read as a browser would: an unclosed <br>, an undeclared entity.
    QTest::newRow("xhtml that is not well-formed")
        << "book.epub"
        << zipOf(
               oneDocumentBook("<!DOCTYPE html><html><body><p>第一行<br>第二行 &copy; &eacute;</p>"
                               "<p>尾</body></html>"))
        << "第一行\r\n第二行 © é\r\n尾\r\n"
        << QStringList() << "风起";

    // A table of contents out of reading order, with links to nothing in the
    // spine, comes in reading order.
    QList<ZipEntry> shuffled = replaced(
        twoChapterBook(), u"OEBPS/nav.xhtml"_qs,
        xhtml(
            "<nav epub:type=\"landmarks\"><ol><li><a "
            "href=\"text/c2.xhtml\">地标</a></li></ol></nav>"
            "<nav epub:type=\"toc\"><ol><li><a href=\"text/c2.xhtml\">第二章 云涌</a></li>"
            "<li><a href=\"cover.xhtml\">封面</a></li><li><a "
            "href=\"http://example.com/\">网站</a></li>"
            "<li><a href=\"text/c1.xhtml#nowhere\"><span>第一章</span> 风起</a></li></ol></nav>"));
    // The anchor nowhere does not exist, so that chapter starts where its document does. The
    // landmarks list is not a table of contents and adds no chapter, and the span in a label
    // leaves its text whole.
    QTest::newRow("toc in reading order")
        << "book.epub" << zipOf(shuffled) << QString::fromUtf8(kTwoChapterText) << twoChapters
        << "风起";

    // Fonts scrambled against copying are no DRM: the text is in the clear.
    QTest::newRow("font obfuscation")
        << "book.epub"
        << zipOf(
               twoChapterBook()
               << ZipEntry {u"META-INF/encryption.xml"_qs,
                            "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                            "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
                            "<enc:EncryptionMethod "
                            "Algorithm=\"http://www.idpf.org/2008/embedding\"/>"
                            "<enc:CipherData><enc:CipherReference URI=\"OEBPS/text/c1.xhtml\"/>"
                            "</enc:CipherData></enc:EncryptedData></encryption>"})
        << QString::fromUtf8(kTwoChapterText) << twoChapters << "风起";

    // The bytes are not UTF-8 and come out right only if the charset in the meta is followed. The
    // tag inside the script opens no paragraph, a p without an end closes at the next one, and the
    // title element is not taken as the book's title.
    QTest::newRow("html, gbk by its meta")
        << "page.html"
        << QByteArray(
               "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=gb2312\">"
               "<title>\xb2\xe2</title><script>var p = '<p>';</script></head>"
               "<body><h1>\xb2\xe2\xca\xd4</h1><p>\xb2\xe2&nbsp;&mdash;<p>\xca\xd4</body></html>")
        << "测试\r\n测\u00a0—\r\n试\r\n"
        << QStringList() << "";
    QTest::newRow("html, utf-8") << "page.htm" << QByteArray("<!DOCTYPE html><p>测试<br/>二")
                                 << "测试\r\n二\r\n"
                                 << QStringList() << "";
    // Far deeper than any page: read within the parser's bound, not by recursion.
    QTest::newRow("html nested a million deep")
        << "deep.html" << QByteArray("<html><body>") + QByteArray("<div>").repeated(1000000) + "深"
        << "" << QStringList() << "";

    // A section title of two paragraphs stays two lines in the text but is joined with a space in
    // the chapter list, hence the line end inside its snippet. The body's own title, 竹林, is text
    // but no chapter. Annotation, image, empty line and binary leave nothing behind.
    QTest::newRow("fb2")
        << "book.fb2"
        << QByteArray(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook "
               "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
               "xmlns:l=\"http://www.w3.org/1999/xlink\">"
               "<description><title-info><book-title>竹林</book-title><annotation><p>简介</p>"
               "</annotation></title-info></description><body><title><p>竹林</p></title>"
               "<section><title><p>第一章</p><p>风起</p></title><p>山风<emphasis>吹过</"
               "emphasis>。</p>"
               "<image "
               "l:href=\"#pic\"/><empty-line/><section><title><p>雨</p></title><p>下雨了。</p>"
               "</section></section></body><binary id=\"pic\" "
               "content-type=\"image/png\">AAAA</binary>"
               "</FictionBook>")
        << "竹林\r\n第一章\r\n风起\r\n山风吹过。\r\n雨\r\n下雨了。\r\n"
        << QStringList {u"第一章 风起|第一章\r\n风"_qs, u"雨|雨\r\n下雨了"_qs} << "竹林";
}

void tst_BookReader::readsBooks()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QStringList, chapters);
    QFETCH(QString, title);
    // A row with empty bytes would test an empty file and not the book it names.
    QVERIFY(!bytes.isEmpty());

    const Book book = books::read(write(name, bytes));
    QVERIFY2(!book.error.isError(), qPrintable(book.error.message));
    // This must match the row's tag letter for letter; otherwise the row falls through to the
    // comparison with its empty text column.
    if (QTest::currentDataTag() == QByteArray("html nested a million deep")) {
        // Only what the parser's bound reached; the point is that it returns.
        QVERIFY(book.text.size() < 10);
        return;
    }
    QCOMPARE(book.text, text);
    // No chapters means an unset optional, not an empty list; the condition below keeps
    // described() from reading an unset one.
    QCOMPARE(book.chapters.has_value(), !chapters.isEmpty());
    if (book.chapters)
        QCOMPARE(described(book), chapters);
    QCOMPARE(book.title, title);
}

void tst_BookReader::refusesWholeBooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextFileErrorReason>("reason");
    // A fragment of the message, looked for with contains(), so that a row pins only the part that
    // tells its case.
    QTest::addColumn<QString>("says");

    const auto Damaged = TextFileErrorReason::Damaged;
    const auto Protected = TextFileErrorReason::Protected;
    const QByteArray whole = zipOf(twoChapterBook());
    const QByteArray encryptedContent =
        "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
        "<enc:EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/>"
        "<enc:CipherData><enc:CipherReference URI=\"OEBPS/text/c2.xhtml\"/></enc:CipherData>"
        "</enc:EncryptedData></encryption>";

    QTest::newRow("not a zip") << "book.epub" << QByteArray("这不是压缩包") << Damaged
                               << "文件已损坏，或者不是 EPUB 电子书";
    // A ZIP keeps its directory at the end, so the first two thirds lack it although the early
    // entries are still there.
    QTest::newRow("cut short") << "book.epub" << whole.first(whole.size() * 2 / 3) << Damaged
                               << "文件已损坏";
    QTest::newRow("no container") << "book.epub"
                                  << zipOf(without(twoChapterBook(), u"META-INF/container.xml"_qs))
                                  << Damaged << "书中缺少 META-INF/container.xml";
    // The package still lists the second chapter, so its loss is noticed, and the first is not
    // offered alone.
    QTest::newRow("chapter missing")
        << "book.epub" << zipOf(without(twoChapterBook(), u"OEBPS/text/c2.xhtml"_qs)) << Damaged
        << "书中缺少 OEBPS/text/c2.xhtml";
    QTest::newRow("package not xml")
        << "book.epub"
        << zipOf(replaced(twoChapterBook(), u"OEBPS/content.opf"_qs, "<package><manifest>"))
        << Damaged << "OEBPS/content.opf 已损坏（第 1 行）";
    // The message expected is that the book lacks the entry: a path that climbs out of the archive
    // counts as missing from it and is not looked for on the disk.
    QTest::newRow("spine climbs out of the archive")
        << "book.epub"
        << zipOf(replaced(twoChapterBook(), u"OEBPS/content.opf"_qs,
                          packageOf("<item id=\"c1\" href=\"../../../etc/passwd\" "
                                    "media-type=\"application/xhtml+xml\"/>",
                                    "<spine><itemref idref=\"c1\"/></spine>")
                              .bytes))
        << Damaged << "书中却没有它";
    QTest::newRow("wrong type") << "book.epub"
                                << zipOf(replaced(twoChapterBook(), u"mimetype"_qs,
                                                  "application/vnd.oasis.opendocument.text"))
                                << Damaged << "它不是 EPUB 电子书";
    // The text inside the svg does not count as something to read, so nothing is left.
    QTest::newRow("pictures only")
        << "book.epub"
        << zipOf(oneDocumentBook(xhtml("<p><img src=\"1.jpg\"/></p><svg><text>图</text></svg>")))
        << Damaged << "没有可以朗读的文字";
    // The presence of rights.xml is enough here: it holds just an empty element, and the rest is
    // the book that is read elsewhere.
    QTest::newRow("adobe drm") << "book.epub"
                               << zipOf(twoChapterBook()
                                        << ZipEntry {u"META-INF/rights.xml"_qs, "<rights/>"})
                               << Protected << "数字版权保护";
    QTest::newRow("encrypted chapter")
        << "book.epub"
        << zipOf(twoChapterBook() << ZipEntry {u"META-INF/encryption.xml"_qs, encryptedContent})
        << Protected << "书的内容已加密";
    // Reported as protected and not as damaged, so the user is not told that the file is broken.
    QTest::newRow("zip password") << "book.epub" << zipOf(twoChapterBook(), "secret") << Protected
                                  << "书的内容已加密";
    // Some 70 MB of one letter packs into a few dozen kilobytes.
    QTest::newRow("zip bomb") << "book.epub"
                              << zipOf(oneDocumentBook(
                                     xhtml("<p>" + QByteArray(70 * 1024 * 1024, 'a') + "</p>")))
                              << TextFileErrorReason::TooLarge << "解压后太大";
    // Entities that would expand to gigabytes ("billion laughs").
    QByteArray laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE html [\n<!ENTITY a \"哈哈哈哈哈哈哈哈\">\n";
    // Each entity from b to k holds the one before it four times, so &k; stands for 4^10, or
    // 1048576, copies of a's text.
    for (char c = 'b'; c <= 'k'; ++c)
        laughs += QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&") + char(c - 1) + ';'
            + QByteArray("&") + char(c - 1) + ';' + QByteArray("&") + char(c - 1) + ';'
            + QByteArray("&") + char(c - 1) + ";\">\n";
    laughs +=
        "]>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>前</p><p>&k;</p></body></html>";
    // The readable 前 ahead of the entity must not come out as a partial book.
    QTest::newRow("entities expanding into each other")
        << "book.epub" << zipOf(oneDocumentBook(laughs)) << Damaged << "c1.xhtml 已损坏（第";

    // FB2 has to be whole XML; unclosed tags are not forgiven as they are in the HTML rows.
    QTest::newRow("fb2 cut short")
        << "book.fb2" << QByteArray("<?xml version=\"1.0\"?><FictionBook><body><p>字") << Damaged
        << "不是完整的 FB2 文件";
}

// A book that cannot be read whole gives no text at all, and says why.
void tst_BookReader::refusesWholeBooks()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(TextFileErrorReason, reason);
    QFETCH(QString, says);
    QVERIFY(!bytes.isEmpty());
    const QString path = write(name, bytes);

    const Book book = books::read(path);
    QCOMPARE(book.error.reason, reason);
    QVERIFY2(book.error.message.contains(says), qPrintable(book.error.message));
    QVERIFY2(book.error.message.contains(path), qPrintable(book.error.message));
    QVERIFY(book.text.isEmpty());
    QVERIFY(!book.chapters);
}

// A book is opened as a text file is: a pipe is refused before it is waited on.
void tst_BookReader::keepsTheRegularFileRules()
{
    const QString path = m_dir.filePath("pipe.epub");
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a reader that simply opened the path would hang the test instead of failing it.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const Book book = books::read(path);
    QCOMPARE(book.error.reason, TextFileErrorReason::NotAFile);
    QVERIFY2(book.error.message.contains(u"命名管道"), qPrintable(book.error.message));
}

void tst_BookReader::archiveKeepsItsBounds_data()
{
    using Status = books::ZipArchive::Status;
    // The total counts over successive reads: a and b take 1200 of the 1500 bytes, so c with 500
    // would reach 1700 and is too large, though within the 1000 for one entry. The order of the
    // names is therefore part of the case.
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QStringList>("names"); // read in this order
    QTest::addColumn<QList<Status>>("statuses");

    // The bounds: 1000 bytes an entry, 1500 in all.
    QTest::newRow("all together beyond their bound")
        << zipOf({{u"a"_qs, QByteArray(600, 'a')},
                  {u"b"_qs, QByteArray(600, 'b')},
                  {u"c"_qs, QByteArray(500, 'c')}})
        << QStringList {u"a"_qs, u"b"_qs, u"c"_qs}
        << QList<Status> {Status::Ok, Status::Ok, Status::TooLarge};
    // One byte over the limit of 1000. The refused read does not spoil the archive: b, which it
    // does not hold, is still told as missing.
    QTest::newRow("one beyond its own bound")
        << zipOf({{u"a"_qs, QByteArray(1001, 'a')}}) << QStringList {u"a"_qs, u"b"_qs}
        << QList<Status> {Status::TooLarge, Status::Missing};
    // A byte of the stored data changed: its checksum no longer matches.
    QByteArray flipped = zipOf({{u"mimetype"_qs, "application/epub+zip"}});
    // Finding the word relies on zipOf() storing this entry uncompressed. The entry's name does
    // not contain it, so the changed byte lies in the data.
    flipped[flipped.indexOf("epub")] = 'E';
    QTest::newRow("damaged data") << flipped << QStringList {u"mimetype"_qs}
                                  << QList<Status> {Status::Damaged};
}

void tst_BookReader::archiveKeepsItsBounds()
{
    using Status = books::ZipArchive::Status;
    QFETCH(QByteArray, archive);
    QFETCH(QStringList, names);
    QFETCH(QList<Status>, statuses);
    QString error;
    // Opening has to succeed in every row, the damaged one included: the faults come to light when
    // an entry is read.
    std::unique_ptr<books::ZipArchive> zip = books::ZipArchive::open(archive, 1000, 1500, &error);
    QVERIFY2(zip, qPrintable(error));
    QList<Status> got;
    // One archive serves all names, since a new one for each would start the total at zero.
    for (const QString &name : names)
        got << zip->read(name).status;
    QCOMPARE(got, statuses);
}

// Starts a QCoreApplication and no GUI, so the tests run where there is no display.
QTEST_GUILESS_MAIN(tst_BookReader)
#include "tst_BookReader.moc"
