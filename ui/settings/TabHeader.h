#pragma once

#include <QGroupBox>

namespace settings {

// A caption-less frame used as a tab header: a click anywhere on it, the
// disabled label inside included, raises Click.
class TabHeader : public QGroupBox
{
    Q_OBJECT

public:
    explicit TabHeader(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace settings
