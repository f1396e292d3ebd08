#include "Application.h"
#include "Form1.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    Form1 window;
    window.show();
    return app.exec();
}
