#pragma once

#include <QWidget>

namespace testsupport {

// A widget that counts its paints: the window's event loop ran while a test
// waited on something else.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace testsupport
