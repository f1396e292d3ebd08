// epub_read_ms: books::read of a novel of some 20 MB of UTF-8 text as an EPUB of 60
// chapters, each an XHTML document of paragraphs (the import's reading, off
// the window's thread).
// epub_read_vs_text_ratio: that, over books::read of the same text as a
// UTF-8 text file, in the same run; goal at most 4 (3.3 measured on a loaded machine).
#include "BenchSupport.h"
#include "BookReader.h"
#include "EpubFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRuns = 9;
constexpr int kChapters = 60;

} // namespace

int main()
{
    const QString text =
        bench::repeatedCorpusText(QStringLiteral("guwenguanzhi.utf8.txt"), 20 * 1024 * 1024);
    const QStringList lines =
        text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    QList<testsupport::ZipEntry> book = testsupport::twoChapterBook().mid(0, 2);
    QByteArray manifest;
    QByteArray spine;
    QByteArray nav;
    QString plain;
    const qsizetype perChapter = lines.size() / kChapters + 1;
    for (int c = 0; c < kChapters; ++c) {
        const QByteArray name = "c" + QByteArray::number(c) + ".xhtml";
        QByteArray body = "<h1>第" + QByteArray::number(c + 1) + "章</h1>\n";
        // A blank line between one chapter's document and the next, as the book reads.
        plain += QStringLiteral("%1第%2章\r\n")
                     .arg(c > 0 ? QStringLiteral("\r\n") : QString())
                     .arg(c + 1);
        for (qsizetype i = c * perChapter; i < qMin(lines.size(), (c + 1) * perChapter); ++i) {
            body += "<p>" + lines.at(i).trimmed().toHtmlEscaped().toUtf8() + "</p>\n";
            plain += lines.at(i).trimmed() + QStringLiteral("\r\n");
        }
        manifest += "<item id=\"c" + QByteArray::number(c) + "\" href=\"" + name
            + "\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"c" + QByteArray::number(c) + "\"/>";
        nav += "<li><a href=\"" + name + "\">第" + QByteArray::number(c + 1) + "章</a></li>";
        book << testsupport::ZipEntry {QStringLiteral("OEBPS/") + QString::fromLatin1(name),
                                       testsupport::xhtml(body)};
    }
    book << testsupport::packageOf(
        manifest
            + "<item id=\"nav\" href=\"nav.xhtml\" "
              "media-type=\"application/xhtml+xml\" properties=\"nav\"/>",
        "<spine>" + spine + "</spine>")
         << testsupport::ZipEntry {
                QStringLiteral("OEBPS/nav.xhtml"),
                testsupport::xhtml("<nav epub:type=\"toc\"><ol>" + nav + "</ol></nav>")};

    QTemporaryDir dir;
    const QString epubPath = dir.filePath(QStringLiteral("novel.epub"));
    const QString textPath = dir.filePath(QStringLiteral("novel.txt"));
    QFile epub(epubPath);
    QFile plainFile(textPath);
    if (!epub.open(QIODevice::WriteOnly) || epub.write(testsupport::zipOf(book)) <= 0
        || !plainFile.open(QIODevice::WriteOnly) || plainFile.write(plain.toUtf8()) <= 0)
        return 2;
    epub.close();
    plainFile.close();

    // The same text both ways, or the figures compare different work.
    const books::Book fromEpub = books::read(epubPath);
    const books::Book fromText = books::read(textPath);
    if (fromEpub.error.isError() || fromEpub.text != fromText.text || !fromEpub.chapters
        || fromEpub.chapters->size() != kChapters) {
        std::fprintf(stderr, "bench_books: the book does not read into the text file's text: %s\n",
                     qPrintable(fromEpub.error.message));
        return 3;
    }
    bench::report("epub_text_size", double(fromEpub.text.size() * 2) / (1024 * 1024), "MB");

    const double epubMs = bench::medianMs(kRuns, [&] { books::read(epubPath); });
    const double textMs = bench::medianMs(kRuns, [&] { books::read(textPath); });
    bench::report("epub_read_ms", epubMs, "ms");
    bench::report("text_read_ms", textMs, "ms");
    bench::report("epub_read_vs_text_ratio", epubMs / textMs, "x");
    return 0;
}
