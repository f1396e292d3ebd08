/*
 * Converts design measures in twips to pixels and places widgets by them, all through
 * twipsToPixels.
 */
#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

// Without a widget the primary screen's DPI counts, and without a screen 96. At 96 DPI 15 twips
// make a pixel; at 120 DPI 1000 twips give 83.33, rounded to 83.
int twipsToPixels(int twips, const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiX()
                           : (QGuiApplication::primaryScreen()
                                  ? int(QGuiApplication::primaryScreen()->logicalDotsPerInchX())
                                  : 96);
    return int(qRound64(double(twips) * dpi / 1440.0));
}

// Position and size are rounded separately, so a right edge can differ by a pixel from left +
// width converted at once.
QRect twipsRect(int left, int top, int width, int height, const QWidget *widget)
{
    return QRect(twipsToPixels(left, widget), twipsToPixels(top, widget),
                 twipsToPixels(width, widget), twipsToPixels(height, widget));
}

void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsRect(left, top, width, height, widget));
}

void layOutTwips(std::initializer_list<TwipsPlacement> design)
{
    // Each one lowered goes beneath all before it, so the first ends on top.
    for (const auto &[widget, twips] : design) {
        placeTwips(widget, twips.x(), twips.y(), twips.width(), twips.height());
        widget->lower();
    }
}

} // namespace ui
