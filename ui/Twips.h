#pragma once

#include <QRect>

class QWidget;

namespace ui {

// Window layouts are given in twips, 1440 to the logical inch, so they scale
// with the screen's DPI.
int twipsToPixels(int twips, const QWidget *widget = nullptr);
QRect twipsRect(int left, int top, int width, int height, const QWidget *widget = nullptr);
// Places a widget at a position and size given in twips.
void placeTwips(QWidget *widget, int left, int top, int width, int height);

} // namespace ui
