#include "Application.h"
#include "BatchExport.h"
#include "EspeakVoiceFactory.h"
#include "MainWindow.h"

int main(int argc, char *argv[])
{
    // A command (--export, --help) runs without a window, so without a display.
    if (const cli::CommandLine command = cli::CommandLine::parse(cli::arguments(argc, argv));
        command.action() != cli::CommandLine::Action::Window) {
        QCoreApplication app(argc, argv);
        speech::EspeakVoiceFactory espeak;
        speech::VoiceFactory::setInstance(&espeak);
        return cli::runCommand(command);
    }
    QApplication app(argc, argv);
    // After Qt has set the locale from the environment, as espeak-ng then sets the character
    // type its own way; and beside the window rather than before it: the first Read still
    // finds the engine ready, and the window does not wait for it.
    speech::EspeakVoiceFactory espeak;
    espeak.startEngine();
    ui::setUpApplication(app);
    speech::VoiceFactory::setInstance(&espeak);
    MainWindow window;
    window.show();
    // Qt has taken its own options out; what is left names the file to open.
    window.openFiles(app.arguments().mid(1));
    return app.exec();
}
