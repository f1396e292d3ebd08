#include "BenchSupport.h"

#include "FakeVoice.h"
#include "FontDialog.h"
#include "FontPage.h"
#include "ReadingController.h"
#include "SettingsDialog.h"
#include "TextArea.h"

#include <QApplication>

#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    speech::fake::FakeVoiceFactory platform;
    ReadingController mainVoice;
    ui::TextArea mainText;
    mainText.resize(800, 600);
    mainText.show();
    SettingsDialog dialog(mainVoice, mainText);

    // Each opening remakes the dialog's controls from the design.
    bench::report("settings_open",
                  bench::medianMs(50,
                                  [&] {
                                      dialog.openWindowModal();
                                      dialog.close();
                                  }),
                  "ms");

    // "确定" on a text area holding a whole book: the font and the colour of
    // all of it, from the caret at the start.
    for (const qsizetype megabytes : {1, 4}) {
        const QString book = bench::repeatedCorpusText(u"lunyu.utf8.txt"_qs, megabytes << 20);
        mainText.setText(book);
        dialog.openWindowModal();
        const double ms = bench::medianMs(5, [&] {
            mainText.setSelectionStart(0);
            dialog.fontPage->applyFont();
            QCoreApplication::processEvents(); // the text area lays out and paints again
        });
        dialog.close();
        const QByteArray name = "settings_apply_font_" + QByteArray::number(megabytes) + "MB";
        bench::report(name.constData(), ms, "ms");
    }

    bench::report("font_dialog_build",
                  bench::medianMs(20,
                                  [] {
                                      ui::FontDialog fontDialog;
                                      fontDialog.setOptions(ui::FontDialogOption::Effects);
                                      fontDialog.setChoice({u"宋体"_qs, 14});
                                  }),
                  "ms");
    bench::report("settings_peak_rss", bench::peakResidentMB(), "MB");
    return 0;
}
