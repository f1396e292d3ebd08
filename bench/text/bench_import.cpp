// import_64mb: ms from pressing "导入文本" on a GB18030 novel of just under
// 64 MB (the largest file taken) to the text shown; goal 1500.
// import_64mb_memory_ratio: the process's peak resident memory during that
// import above what it held before, over the file's size; goal 3.
// import_64mb_resident_ratio: what it holds once the text is shown, the same
// way: what a novel open in the window costs.
// import_64mb_longest_stall: the longest the window's event loop stood still
// meanwhile (the text area takes the text on the window's thread).
// get_text_64mb: the text taken back out of the text area, as a reading or an
// export does first, on the window's thread. The
// reading and decoding off that thread, and the text area taking the text,
// are reported beside them.
#include "BenchSupport.h"
#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "MainWindow.h"
#include "TextArea.h"
#include "TextCodec.h"
#include "TextFileReader.h"
#include "WindowControls.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <vector>

using testsupport::controls;

namespace {

constexpr int kRuns = 3;

// Whole copies of the corpus's classical prose in GB18030, as many as fit.
bool writeNovel(const QString &path, qint64 *size)
{
    const QByteArray one =
        TextCodec::encode(
            QString::fromUtf8(bench::readCorpus(QStringLiteral("guwenguanzhi.utf8.txt"))))
            .bytes;
    if (!bench::writeRepeated(path, one, TextFileReader::kMaxBytes))
        return false;
    *size = QFileInfo(path).size();
    return true;
}

// Makes the peak resident size the current one (Linux 4.0 and later).
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("novel.txt"));
    qint64 size = 0;
    if (!writeNovel(path, &size))
        return 2;
    const double sizeMB = double(size) / (1024 * 1024);
    bench::report("import_file_size", sizeMB, "MB");

    speech::fake::FakeVoiceFactory platform;
    testsupport::FakeDialogs dialogs;
    MainWindow form;
    form.show();
    QApplication::processEvents();

    std::vector<double> imports;
    double worstRatio = 0;
    double worstResident = 0;
    double longestStall = 0;
    for (int i = 0; i < kRuns; ++i) {
        controls(form).textArea->setText(QString());
        QApplication::processEvents();
        resetPeakMemory();
        const double before = bench::residentMB();

        bench::Stopwatch sinceTurn;
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, sinceTurn.elapsedMs());
            sinceTurn.restart();
        });
        turns.start(0);
        dialogs.openAnswers << path;
        bench::Stopwatch clock;
        sinceTurn.restart();
        controls(form).importButton->click();
        controls(form).textArea->repaint();
        QApplication::processEvents();
        imports.push_back(clock.elapsedMs());
        turns.stop();
        longestStall = std::max(longestStall, sinceTurn.elapsedMs());
        worstRatio = std::max(worstRatio, (bench::peakResidentMB() - before) / sizeMB);
        worstResident = std::max(worstResident, (bench::residentMB() - before) / sizeMB);
        if (!dialogs.messages.isEmpty() || controls(form).textArea->textLength() < size / 2)
            return 3;
    }
    bench::report("import_64mb", bench::median(imports), "ms");
    bench::report("import_64mb_memory_ratio", worstRatio, "x");
    bench::report("import_64mb_resident_ratio", worstResident, "x");
    bench::report("import_64mb_longest_stall", longestStall, "ms");

    // What 朗读, 转WAV and 输出文本 take first: the imported novel's text, on the window's thread.
    std::vector<double> gets;
    for (int i = 0; i < kRuns; ++i) {
        bench::Stopwatch clock;
        const QString text = controls(form).textArea->text();
        gets.push_back(clock.elapsedMs());
        if (text.size() < size / 2)
            return 3;
    }
    bench::report("get_text_64mb", bench::median(gets), "ms");

    std::vector<double> reads, shows;
    for (int i = 0; i < kRuns; ++i) {
        controls(form).textArea->setText(QString());
        QApplication::processEvents();
        bench::Stopwatch clock;
        TextFileReader::Result read = TextFileReader::read(path);
        reads.push_back(clock.elapsedMs());
        clock.restart();
        controls(form).textArea->setText(std::move(read.text));
        controls(form).textArea->repaint();
        shows.push_back(clock.elapsedMs());
    }
    bench::report("import_64mb_read_decode", bench::median(reads), "ms");
    bench::report("import_64mb_set_text", bench::median(shows), "ms");
    return 0;
}
