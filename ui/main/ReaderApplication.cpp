#include "ReaderApplication.h"

#include "Application.h"
#include "MainWindow.h"
#include "VoiceFactory.h"

#include <QApplication>
#include <QScopeGuard>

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
