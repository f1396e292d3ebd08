#include "Application.h"
#include "EspeakVoiceFactory.h"
#include "MainWindow.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    speech::EspeakVoiceFactory espeak;
    speech::VoiceFactory::setInstance(&espeak);
    MainWindow window;
    window.show();
    // Qt has taken its own options out; what is left names the file to open.
    window.openFiles(app.arguments().mid(1));
    return app.exec();
}
