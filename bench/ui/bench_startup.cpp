// From starting the program to its main window on the screen. The parent
// starts a copy of itself that does what the program's main does and writes
// one byte once the window is exposed; the time includes loading the
// libraries, the speech engine and the skin.
#include "Application.h"
#include "BenchSupport.h"
#include "EspeakVoiceFactory.h"
#include "MainWindow.h"

#include <QProcess>
#include <QTest>

#include <cstdio>
#include <vector>

namespace {

int runWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    speech::EspeakVoiceFactory espeak;
    speech::VoiceFactory::setInstance(&espeak);
    MainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    std::fputc('!', stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0)
        return runWindow(argc, argv);

    QCoreApplication app(argc, argv);
    std::vector<double> samples;
    for (int i = 0; i < 7; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bench::Stopwatch watch;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window")});
        if (!child.waitForReadyRead(30000)) {
            std::fprintf(stderr, "the window did not come up\n");
            return 1;
        }
        samples.push_back(watch.elapsedMs());
        child.waitForFinished();
    }
    bench::report("startup_to_window", bench::median(samples), "ms");
    return 0;
}
