#include "BenchSupport.h"

#include "ClsSpVoice.h"
#include "FakeSpeech.h"
#include "FontDialog.h"
#include "FontPage.h"
#include "RichTextBox.h"
#include "frmSetup.h"

#include <QApplication>

#include <vector>

namespace {

template<typename Work>
double medianMs(int runs, Work work)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const bench::Stopwatch watch;
        work();
        samples.push_back(watch.elapsedMs());
    }
    return bench::median(samples);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    speech::fake::FakePlatform platform;
    ClsSpVoice mainVoice;
    ui::RichTextBox mainText;
    mainText.resize(800, 600);
    mainText.show();
    frmSetup dialog(mainVoice, mainText);

    // Each opening remakes the dialog's controls from the design.
    bench::report("settings_open",
                  medianMs(50,
                           [&] {
                               dialog.Open();
                               dialog.close();
                           }),
                  "ms");

    // "确定" on a text area holding a whole book: the font and the colour of
    // all of it, from the caret at the start.
    for (const qsizetype megabytes : {1, 4}) {
        const QString book = bench::repeatedCorpusText(u"lunyu.utf8.txt"_qs, megabytes << 20);
        mainText.SetText(book);
        dialog.Open();
        const double ms = medianMs(5, [&] {
            mainText.SetSelStart(0);
            dialog.Frame1->cmdOK_Click();
            QCoreApplication::processEvents(); // the text area lays out and paints again
        });
        dialog.close();
        const QByteArray name = "settings_apply_font_" + QByteArray::number(megabytes) + "MB";
        bench::report(name.constData(), ms, "ms");
    }

    bench::report("font_dialog_build",
                  medianMs(20,
                           [] {
                               ui::FontDialog fontDialog;
                               fontDialog.setFlags(259);
                               fontDialog.setChoice({u"宋体"_qs, 14});
                           }),
                  "ms");
    bench::report("settings_peak_rss", bench::peakResidentMB(), "MB");
    return 0;
}
