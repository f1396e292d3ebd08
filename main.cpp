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
    return app.exec();
}
