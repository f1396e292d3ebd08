// A whole novel in the text area: how long setting it takes, what memory it
// holds, and what one word selection near its end costs.
#include "Application.h"
#include "BenchSupport.h"
#include "TextArea.h"

#include <QApplication>
#include <QPlainTextEdit>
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

    // Word-sized selections spread over the last percent of the text, as a
    // voice reaching the end would make them.
    const int length = box.textLength();
    std::vector<double> select;
    std::vector<double> painted;
    for (int i = 0; i < 200; ++i) {
        const int start = length - length / 100 + i * (length / 100 / 200);
        bench::Stopwatch watch;
        box.setSelectionStart(start);
        box.setSelectionLength(2);
        select.push_back(watch.elapsedMs());
        box.editor()->viewport()->repaint();
        painted.push_back(watch.elapsedMs());
    }
    bench::report("highlight_near_end_10mb", bench::median(select), "ms");
    bench::report("highlight_near_end_10mb_painted", bench::median(painted), "ms");

    bench::Stopwatch readBack;
    const QString text = box.text();
    bench::report("get_text_10mb", readBack.elapsedMs(), "ms");

    // The rich-text editor for comparison: it lays out the whole document.
    QTextEdit rich;
    rich.resize(856, 461);
    rich.show();
    QCoreApplication::processEvents();
    const double richMs = timeSetText(rich, [&] { rich.setPlainText(novel); });
    bench::report("set_text_10mb_qtextedit", richMs, "ms");
    bench::Stopwatch richSelect;
    QTextCursor cursor = rich.textCursor();
    cursor.setPosition(rich.document()->characterCount() - 100);
    cursor.setPosition(rich.document()->characterCount() - 98, QTextCursor::KeepAnchor);
    rich.setTextCursor(cursor);
    rich.ensureCursorVisible();
    bench::report("highlight_near_end_10mb_qtextedit_first", richSelect.elapsedMs(), "ms");
    return text.size() == length ? 0 : 1;
}
