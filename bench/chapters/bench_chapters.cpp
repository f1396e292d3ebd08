// chapter_scan_10mb: ms to find the chapter headings of a 10 MB novel, as the
// chapter list does when first opened (goal: at most 100). Beside it, the
// scan as a ratio to splitting the same text into its lines, the least any
// scan must do.
#include "BenchSupport.h"
#include "ChapterScanner.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

constexpr qsizetype kTenMB = 10 * 1024 * 1024;
constexpr int kRuns = 7;

// The corpus's classical prose repeated to 10 MB, each of its short title
// lines (not its short sentences) made a chapter heading; returns the number
// of headings made.
QString novel(int &headings)
{
    const QString prose =
        bench::repeatedCorpusText(QStringLiteral("guwenguanzhi.utf8.txt"), kTenMB);
    QString text;
    text.reserve(prose.size() + prose.size() / 20);
    headings = 0;
    for (QStringView line : QStringView(prose).tokenize(u"\r\n")) {
        if (line.size() < 16 && !line.isEmpty() && !line.endsWith(u'。') && !line.endsWith(u'，'))
            text += QStringLiteral("第%1章 ").arg(++headings);
        text += line;
        text += u"\r\n";
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int headings = 0;
    const QString text = novel(headings);

    qsizetype found = 0;
    const double scanMs = bench::medianMs(kRuns, [&] { found = chapters::scan(text).size(); });
    if (found != headings) {
        std::fprintf(stderr, "chapter scan found %lld of %d headings\n", qlonglong(found),
                     headings);
        return 1;
    }
    qsizetype lines = 0;
    const double splitMs =
        bench::medianMs(kRuns, [&] { lines = QStringView(text).split(u'\n').size(); });

    bench::report("chapter_scan_10mb", scanMs, "ms");
    bench::report("chapter_scan_vs_line_split", scanMs / splitMs, "ratio");
    return lines > 0 ? 0 : 1;
}
