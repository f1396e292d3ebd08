#include "Application.h"

#include "InterfaceTranslation.h"
#include "ProgramStrings.h"
#include "QtTranslation.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QResource>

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
    // The build's pixels taken as they are: a picture file read through Qt's image readers
    // would load every image format plugin first, before the window could be shown.
    QIcon icon;
    for (int size : {16, 32, 64, 128}) {
        const QByteArray pixels =
            QResource(QStringLiteral(":/tingshu/tingshu-%1.rgba").arg(size)).uncompressedData();
        if (pixels.size() != qsizetype(size) * size * 4)
            continue; // missing only from a broken build
        const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), size, size,
                           size * 4, QImage::Format_RGBA8888_Premultiplied);
        icon.addPixmap(
            QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    }
    return icon;
}

} // namespace ui
