// import_10mb: ms from pressing "导入文本" on a 10 MB GB18030 file to the text
// shown; export_10mb: ms from pressing "输出文本" to the file written and
// closed. Goals: 1000 and 500. The conversions alone are reported beside them.
#include "BenchSupport.h"
#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "MainWindow.h"
#include "TextArea.h"
#include "TextCodec.h"
#include "WindowControls.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <vector>

using testsupport::controls;

namespace {

constexpr qsizetype kTenMB = 10 * 1024 * 1024;
constexpr int kRuns = 5;

// A GB18030 text of at least 10 MB, made of the corpus's classical prose,
// which holds characters beyond GBK too.
QByteArray novel()
{
    QString text;
    QByteArray bytes;
    // Chinese characters mostly take three bytes in UTF-8 but two in GB18030, so 10 MB asked for
    // in UTF-8 encodes to only about 7 MB. Each pass asks for 5 MB more (10, 15, ...) until the
    // encoded bytes reach kTenMB.
    for (qsizetype utf8Bytes = kTenMB; bytes.size() < kTenMB; utf8Bytes += kTenMB / 2) {
        text = bench::repeatedCorpusText(QStringLiteral("guwenguanzhi.utf8.txt"), utf8Bytes);
        bytes = TextCodec::encode(text).bytes;
    }
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("novel.txt"));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    const QByteArray bytes = novel();
    {
        // The block's end closes the file, so its buffered bytes are on disk before the import
        // reads it.
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 2;
    }
    bench::report("text_file_size", double(bytes.size()) / (1024 * 1024), "MB");

    std::vector<double> decode, encode;
    for (int i = 0; i < kRuns; ++i) {
        bench::Stopwatch clock;
        const TextCodec::Decoded decoded = TextCodec::decode(bytes);
        decode.push_back(clock.elapsedMs());
        clock.restart();
        const TextCodec::Encoded encoded = TextCodec::encode(decoded.text);
        encode.push_back(clock.elapsedMs());
        // Compared after both times are taken; the export's size check below also relies on this
        // exact round trip.
        if (encoded.bytes != bytes)
            return 3;
    }
    bench::report("decode_gb18030_10mb", bench::median(decode), "ms");
    bench::report("encode_gb18030_10mb", bench::median(encode), "ms");

    // Declared before the window, so the fakes are destroyed after it.
    speech::fake::FakeVoiceFactory platform;
    testsupport::FakeDialogs dialogs;
    MainWindow form;
    form.show();
    QApplication::processEvents();

    std::vector<double> imports, exports;
    for (int i = 0; i < kRuns; ++i) {
        // Emptied before the clock starts, so dropping the previous round's text is not timed.
        controls(form).textArea->setText(QString());
        QApplication::processEvents();
        // Queued before the click, whose handler runs inside click() and needs the path.
        dialogs.openAnswers << in;
        bench::Stopwatch clock;
        controls(form).importButton->click();
        // Paints at once, so the time includes drawing the text.
        controls(form).textArea->repaint();
        QApplication::processEvents();
        imports.push_back(clock.elapsedMs());

        dialogs.saveAnswers << out;
        clock.restart();
        controls(form).exportButton->click();
        exports.push_back(clock.elapsedMs());
        // The messages are not cleared between rounds, so they must total one per finished round:
        // 1 after the first, 5 after the last. An extra one from an import fails the run too.
        if (dialogs.messages.size() != i + 1 || QFile(out).size() != bytes.size())
            return 4;
    }
    bench::report("import_10mb", bench::median(imports), "ms");
    bench::report("export_10mb", bench::median(exports), "ms");
    // The whole process's peak, with the conversion runs and the input bytes still held here.
    bench::report("text_peak_resident", bench::peakResidentMB(), "MB");
    return 0;
}
