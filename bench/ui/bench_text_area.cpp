// A whole novel in the text area: how long setting it takes, what memory it
// holds, and what highlighting a spoken word near its end costs: the first
// one, which scrolls there, and then the words that follow, each against the
// rich-text editor doing the same in the same font in the same run. A move
// costs what the window does for it: the highlight and the view moved, and
// the paint that asks for (the lines scrolled into view, the old and the new
// word's line), not a paint of the whole view. A line of 1 MB with
// nowhere to break it (digits) against a line of Chinese as long, each put in
// and scrolled to its end: the window waits that long.
#include "Application.h"
#include "BenchSupport.h"
#include "TextArea.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

#include <vector>

namespace {

constexpr qsizetype kNovelBytes = 10 * 1024 * 1024;

// Sets the text and waits until it has been laid out and painted once.
template<typename Widget, typename Set>
double timeSetText(Widget &widget, Set set)
{
    bench::Stopwatch watch;
    set();
    widget.repaint();
    QCoreApplication::processEvents();
    return watch.elapsedMs();
}

// The first word near the end (scrolled to from the top, cold), then the
// median of 200 words that follow it, spread over the last percent of the
// text as a voice reaching the end would raise them.
struct Highlights
{
    double firstMs = 0;
    double nextMs = 0;
};

template<typename Highlight>
Highlights timeHighlights(int length, Highlight highlight)
{
    const int from = length - length / 100;
    Highlights result;
    bench::Stopwatch watch;
    highlight(from);
    result.firstMs = watch.elapsedMs();
    std::vector<double> next;
    for (int i = 1; i <= 200; ++i) {
        watch.restart();
        highlight(from + i * (length / 100 / 200));
        next.push_back(watch.elapsedMs());
    }
    result.nextMs = bench::median(next);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    const QString novel =
        bench::repeatedCorpusText(QStringLiteral("guwenguanzhi.utf8.txt"), kNovelBytes);

    ui::TextArea box;
    box.resize(856, 461); // the main window's text area at 96 dpi
    box.setFontName(QStringLiteral("宋体"));
    box.setFontSize(12);
    box.show();
    QCoreApplication::processEvents();
    const double idleMB = bench::residentMB();

    const double setMs = timeSetText(box, [&] { box.setText(novel); });
    bench::report("set_text_10mb", setMs, "ms");
    bench::report("set_text_10mb_memory", bench::residentMB() - idleMB, "MB");

    const int length = box.textLength();
    box.anchorSpokenText();
    const Highlights plain = timeHighlights(length, [&](int start) {
        box.showSpokenWord(start, 2);
        QCoreApplication::processEvents(); // the paint the move asks for
    });
    bench::report("highlight_near_end_10mb_first", plain.firstMs, "ms");
    bench::report("highlight_near_end_10mb", plain.nextMs, "ms");

    bench::Stopwatch readBack;
    const QString text = box.text();
    bench::report("get_text_10mb", readBack.elapsedMs(), "ms");

    // One line of 1 MB: digits, then Chinese of the same length, each in a
    // text area of its own, set, painted and scrolled to the end.
    const auto timeOneLine = [](const QString &line) {
        ui::TextArea area;
        area.resize(856, 461);
        area.show();
        QCoreApplication::processEvents();
        return timeSetText(area, [&] {
            area.setText(line);
            area.setSelectionStart(int(line.size()));
            area.repaint();
        });
    };
    constexpr qsizetype kLineChars = 1024 * 1024;
    const double digitsMs = timeOneLine(QString(kLineChars, u'7'));
    const double chineseMs =
        timeOneLine(QStringLiteral("天地玄黄宇宙洪荒").repeated(kLineChars / 8));
    bench::report("set_text_unbroken_1mb", digitsMs, "ms");
    bench::report("set_text_unbroken_1mb_ratio", digitsMs / chineseMs, "x");

    // The rich-text editor for comparison: it lays out the whole document.
    // In the text area's font: Qt's default face draws a line of Chinese in
    // a third of the time of the Song face the reader chose.
    QTextEdit rich;
    rich.setFont(box.editor()->font());
    rich.resize(856, 461);
    rich.show();
    QCoreApplication::processEvents();
    const double richMs = timeSetText(rich, [&] { rich.setPlainText(novel); });
    bench::report("set_text_10mb_qtextedit", richMs, "ms");
    // The same highlight there: an extra selection, scrolled into view.
    const Highlights rich10 = timeHighlights(rich.document()->characterCount() - 1, [&](int start) {
        QTextEdit::ExtraSelection word;
        word.cursor = QTextCursor(rich.document());
        word.cursor.setPosition(start);
        word.cursor.setPosition(start + 2, QTextCursor::KeepAnchor);
        word.format.setBackground(rich.palette().highlight());
        rich.setExtraSelections({word});
        // Scrolled, as the text area does, until the word's end is in view.
        QTextCursor end(rich.document());
        end.setPosition(start + 2);
        const QRect at = rich.cursorRect(end);
        if (at.bottom() > rich.viewport()->height() || at.top() < 0)
            rich.verticalScrollBar()->setValue(rich.verticalScrollBar()->value() + at.bottom()
                                               - rich.viewport()->height() + 1);
        QCoreApplication::processEvents();
    });
    bench::report("highlight_near_end_10mb_qtextedit_first", rich10.firstMs, "ms");
    bench::report("highlight_near_end_10mb_qtextedit", rich10.nextMs, "ms");
    bench::report("highlight_near_end_10mb_ratio", plain.nextMs / rich10.nextMs, "x");
    return text.size() == length ? 0 : 1;
}
