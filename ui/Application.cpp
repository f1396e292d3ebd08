#include "Application.h"

#include <QFont>
#include <QIcon>

namespace ui {

void setUpApplication(QApplication &app)
{
    // No display name: Qt would append it to every window's caption, and the
    // main window's caption is a design of its own.
    app.setApplicationName(QStringLiteral("tingshu"));
    app.setDesktopFileName(QStringLiteral("tingshu"));
    app.setWindowIcon(QIcon(QStringLiteral(":/tingshu/tingshu.svg")));

    // The windows are designed in the Song and Kai faces of Windows; Debian's
    // look-alikes stand in for them, under their Chinese and English names.
    const QStringList song {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")};
    const QStringList kai {QStringLiteral("AR PL UKai CN"), QStringLiteral("Noto Serif CJK SC")};
    for (const char *name : {"宋体", "新宋体", "SimSun", "NSimSun"})
        QFont::insertSubstitutions(QString::fromUtf8(name), song);
    for (const char *name : {"楷体", "楷体_GB2312", "KaiTi", "KaiTi_GB2312"})
        QFont::insertSubstitutions(QString::fromUtf8(name), kai);
}

} // namespace ui
