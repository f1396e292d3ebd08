#include "ReaderApplication.h"

#include "Application.h"
#include "MainWindow.h"
#include "VoiceFactory.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScopeGuard>

#include <thread>

namespace ui {

int runReader(int &argc, char **argv, const VoiceFactoryMaker &makeVoices,
              const std::function<void(MainWindow &)> &prepare)
{
    QApplication app(argc, argv);
    // After Qt has set the locale from the environment, as espeak-ng then sets the character
    // type its own way; and beside the window rather than before it: the first Read still
    // finds the engine ready, and the window does not wait for it.
    const std::unique_ptr<speech::VoiceFactory> voices = makeVoices();
    setUpApplication(app);
    // The font database is read beside the window's showing, which meanwhile waits for Qt's
    // accessibility bridge to reach the session bus; the controls' first text would otherwise
    // read it on the window's thread, 6-8 ms before the first paint. Its functions are
    // thread-safe, and the look-alike faces are substituted by now.
    const std::jthread fonts([] { QFontDatabase::families(); });
    speech::VoiceFactory::setInstance(voices.get());
    const auto forget = qScopeGuard([] { speech::VoiceFactory::setInstance(nullptr); });
    const std::unique_ptr<MainWindow> window = MainWindow::openFrameFirst();
    if (prepare)
        prepare(*window);
    // Qt has taken its own options out; what is left names the file to open.
    window->openFiles(app.arguments().mid(1));
    return app.exec();
}

} // namespace ui
