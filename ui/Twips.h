#pragma once

#include <QRect>

#include <initializer_list>

class QWidget;

namespace ui {

// Window layouts are given in twips, 1440 to the logical inch, so they scale
// with the screen's DPI.
int twipsToPixels(int twips, const QWidget *widget = nullptr);
QRect twipsRect(int left, int top, int width, int height, const QWidget *widget = nullptr);
// Places a widget at a position and size given in twips.
void placeTwips(QWidget *widget, int left, int top, int width, int height);

// One control of a window's design: its place in twips (left, top, width, height).
struct TwipsPlacement
{
    QWidget *widget;
    QRect twips;
};
// Lays out a design table: each control at its place, and stacked as listed,
// the first on top of its siblings (a control listed later lies beneath).
void layOutTwips(std::initializer_list<TwipsPlacement> design);

} // namespace ui
