#pragma once

#include <QString>

namespace ui {

// "1小时05分", "2分30秒", "5秒": a length of time as the status line and the export say it.
QString durationText(qint64 seconds);
// "19.2 GB", "280 MB", "12 KB": a file's size.
QString sizeText(qint64 bytes);

} // namespace ui
