#pragma once

#include <QCoreApplication>
#include <QString>

// Texts that more than one window shows, kept in one place so they cannot
// drift apart.
namespace ui {

// The title of the program's message boxes and of the export progress.
inline QString messageTitle()
{
    return QCoreApplication::translate("ui", "岚竹提示：");
}
// The faces the windows' fonts are given in, as Chinese users know them;
// Debian's look-alikes stand in for them (setUpApplication). Font names, not
// texts: they stay as they are in every language.
inline const QString kSongFace = QStringLiteral("宋体");
inline const QString kKaiFace = QStringLiteral("楷体");

} // namespace ui
