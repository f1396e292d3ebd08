#pragma once

#include <QString>

// Texts that more than one window shows, kept in one place so they cannot
// drift apart.
namespace ui {

// The title of the program's message boxes and of the export progress.
inline const QString kMessageTitle = QStringLiteral("岚竹提示：");
// The design's faces; Debian's look-alikes stand in for them (setUpApplication).
inline const QString kSongFace = QStringLiteral("宋体");
inline const QString kKaiFace = QStringLiteral("楷体");

} // namespace ui
