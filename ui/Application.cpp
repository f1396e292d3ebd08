#include "Application.h"

#include "InterfaceTranslation.h"
#include "ProgramStrings.h"
#include "QtTranslation.h"

#include <QFont>

namespace ui {

void setUpApplication(QApplication &app)
{
    // No display name: Qt would append it to every window's caption, and the
    // main window's caption already names the program, in the form its users
    // know (<< 岚竹听书2.0>>).
    app.setApplicationName(QStringLiteral("tingshu"));
    app.setDesktopFileName(QStringLiteral("tingshu"));
    app.setWindowIcon(programIcon());
    // Before any window exists: Qt's dialogs read their texts when built.
    QtTranslation::install(app);
    installInterfaceTranslation(app);

    // The windows name their fonts by the Song and Kai faces Chinese readers
    // know from Windows, and a kept setting may name them too; Debian's
    // look-alikes stand in for them, under their Chinese and English names.
    const QStringList song {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")};
    const QStringList kai {QStringLiteral("AR PL UKai CN"), QStringLiteral("Noto Serif CJK SC")};
    for (const QString &name :
         {kSongFace, QStringLiteral("新宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun")})
        QFont::insertSubstitutions(name, song);
    for (const QString &name : {kKaiFace, QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"),
                                QStringLiteral("KaiTi_GB2312")})
        QFont::insertSubstitutions(name, kai);
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64, 128})
        icon.addFile(QStringLiteral(":/tingshu/tingshu-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace ui
