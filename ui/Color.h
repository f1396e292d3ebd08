#pragma once

#include <QColor>

namespace ui {

// Colours are stored as 0x00BBGGRR, as the windows' designs give them.
inline QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

inline quint32 toBgr(const QColor &color)
{
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

} // namespace ui
