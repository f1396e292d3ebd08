// A novel of just under 64 MB whose text is one line (a file that lost its
// line breaks), imported into the real main window, against the same text in
// its ordinary lines, in the same run:
// long_line_import_stall_64mb: the longest the window's event loop stood
// still while the text went in.
// long_line_read_stall_64mb: the longest it stood still from 朗读 (F5) until
// the first word was highlighted on screen; goal 50 (the first-sound goal:
// the window cannot play sooner than it turns).
// long_line_read_to_word_64mb: ms from 朗读 to that highlight painted.
// long_line_page_stall_64mb: the longest a PageDown (or Ctrl+End, Ctrl+Home)
// took, painted, paging through the text.
// long_line_type_stall_64mb: what a character typed at the text's start took,
// painted.
// long_line_resident_64mb: what the process holds more once the text is
// shown and settled.
// Each *_ratio is the one-line text's figure over the ordinary lines' (goal
// near 1: a line's length should not matter).
#include "BenchSupport.h"
#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "MainWindow.h"
#include "ReaderCommands.h"
#include "TextArea.h"
#include "TextFileReader.h"
#include "WindowControls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>

using testsupport::controls;

namespace {

// Whole copies of the corpus's prose in UTF-8, as many as fit; `oneLine`
// takes its line breaks out.
bool writeNovel(const QString &path, bool oneLine)
{
    QByteArray one = bench::readCorpus(QStringLiteral("guwenguanzhi.utf8.txt"));
    if (oneLine)
        one.replace('\r', QByteArray()).replace('\n', QByteArray());
    return bench::writeRepeated(path, one, TextFileReader::kMaxBytes);
}

// The longest the event loop stood still while `work` ran and until `done`
// held (or `limitMs` passed); what it took in all in *totalMs.
double longestStall(const std::function<void()> &work, const std::function<bool()> &done,
                    double limitMs, double *totalMs = nullptr)
{
    double longest = 0;
    bench::Stopwatch sinceTurn;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTurn.elapsedMs());
        sinceTurn.restart();
    });
    turns.start(0);
    const bench::Stopwatch clock;
    work();
    while (!done() && clock.elapsedMs() < limitMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (totalMs)
        *totalMs = clock.elapsedMs();
    turns.stop();
    return std::max(longest, sinceTurn.elapsedMs());
}

struct Figures
{
    double importStall = 0;
    double readStall = 0;
    double readToWord = 0;
    double pageStall = 0;
    double typeStall = 0;
    double residentMB = 0;
};

bool measure(MainWindow &form, testsupport::FakeDialogs &dialogs, const QString &path,
             Figures *figures)
{
    ui::TextArea *area = controls(form).textArea;
    area->setText(QString());
    QApplication::processEvents();
    dialogs.openAnswers << path;
    const double before = bench::residentMB();
    figures->importStall = longestStall([&] { controls(form).importButton->click(); },
                                        [&] { return !area->isReplacing(); }, 60000);
    if (!dialogs.messages.isEmpty() || area->textLength() < TextFileReader::kMaxBytes / 4)
        return false;
    // The text shown and settled, as the user sees it before pressing 朗读.
    longestStall([] {}, [] { return false; }, 300);
    figures->residentMB = bench::residentMB() - before;

    bool shown = false;
    const auto connection = QObject::connect(area, &ui::TextArea::spokenWordChanged, [&] {
        if (area->spokenWordStart() >= 0) {
            area->repaint(); // on screen, not only asked for
            shown = true;
        }
    });
    figures->readStall = longestStall([&] { form.commands().trigger(ReaderCommands::Read); },
                                      [&] { return shown; }, 20000, &figures->readToWord);
    QObject::disconnect(connection);
    if (!shown)
        return false;
    form.commands().trigger(ReaderCommands::Stop);
    longestStall([] {}, [] { return false; }, 300);

    QWidget *editor = area->editor();
    editor->setFocus();
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        figures->pageStall = std::max(figures->pageStall,
                                      longestStall(
                                          [&] {
                                              QKeyEvent down(QEvent::KeyPress, key, modifiers);
                                              QApplication::sendEvent(editor, &down);
                                              editor->repaint();
                                          },
                                          [] { return true; }, 0));
    };
    for (int i = 0; i < 10; ++i)
        press(Qt::Key_PageDown);
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_PageUp);
    press(Qt::Key_Home, Qt::ControlModifier);
    // A character typed into the text, where the caret stands.
    figures->typeStall = longestStall(
        [&] {
            QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QApplication::sendEvent(editor, &typed);
            editor->repaint();
        },
        [] { return true; }, 0);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString linePath = dir.filePath(QStringLiteral("one-line.txt"));
    const QString linesPath = dir.filePath(QStringLiteral("lines.txt"));
    if (!writeNovel(linePath, true) || !writeNovel(linesPath, false))
        return 2;

    speech::fake::FakeVoiceFactory platform;
    // One word, at the start: the reading's first highlight.
    platform.onCreate = [](speech::fake::FakeVoice &voice) {
        voice.setScript({{speech::fake::FakeVoice::Event::Word, 0, 1}});
    };
    testsupport::FakeDialogs dialogs;
    MainWindow form;
    form.resize(900, 700);
    form.show();
    QApplication::processEvents();

    Figures line, lines;
    if (!measure(form, dialogs, linesPath, &lines) || !measure(form, dialogs, linePath, &line))
        return 3;
    const auto ratio = [](double a, double b) {
        return a / std::max(b, 1.0);
    };
    bench::report("long_line_import_stall_64mb", line.importStall, "ms");
    bench::report("long_line_import_stall_64mb_ratio", ratio(line.importStall, lines.importStall),
                  "x");
    bench::report("long_line_read_stall_64mb", line.readStall, "ms");
    bench::report("long_line_read_stall_64mb_ratio", ratio(line.readStall, lines.readStall), "x");
    bench::report("long_line_read_to_word_64mb", line.readToWord, "ms");
    bench::report("long_line_read_to_word_64mb_ratio", ratio(line.readToWord, lines.readToWord),
                  "x");
    bench::report("long_line_page_stall_64mb", line.pageStall, "ms");
    bench::report("long_line_page_stall_64mb_ratio", ratio(line.pageStall, lines.pageStall), "x");
    bench::report("long_line_type_stall_64mb", line.typeStall, "ms");
    bench::report("long_line_type_stall_64mb_ratio", ratio(line.typeStall, lines.typeStall), "x");
    bench::report("long_line_resident_64mb", line.residentMB, "MB");
    bench::report("long_line_resident_64mb_ratio", ratio(line.residentMB, lines.residentMB), "x");
    return 0;
}
