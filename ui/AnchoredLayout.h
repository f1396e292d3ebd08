#pragma once

#include <QFont>
#include <QLayout>
#include <QList>
#include <QRect>

namespace ui {

// Lays controls out from a design given in twips, each anchored to edges of
// its parent: a control held by its left and right edges grows with the
// width, one held by its right edge alone moves with it, and likewise for the
// top and bottom. At the designed size every control stands where the design
// puts it.
//
// A parent smaller than the design (a small screen, a large scale factor)
// shows the whole design scaled down to fit, fonts of the controls marked
// ScaleFont included, rather than controls piled on each other or cut off.
class AnchoredLayout : public QLayout
{
    Q_OBJECT

public:
    enum Option {
        NoOption = 0,
        ScaleFont = 0x1, // the control's own font shrinks with a scaled-down design
    };
    Q_DECLARE_FLAGS(Options, Option)

    // `designTwips`: the parent's size in the design.
    AnchoredLayout(QWidget *parent, QSize designTwips);
    ~AnchoredLayout() override;

    // Adds a child of the parent at its design rectangle, held by `anchors`
    // (Qt::LeftEdge | Qt::TopEdge keeps it where it is).
    void addControl(QWidget *control, const QRect &twips, Qt::Edges anchors,
                    Options options = NoOption);

    // The design size in the parent's pixels.
    QSize designSize() const;
    // How much the design is scaled down at this size: 1 at the design size and above.
    double scaleAt(const QSize &size) const;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Control
    {
        QLayoutItem *item;
        QRect twips;
        Qt::Edges anchors;
        Options options;
        QFont designFont;
    };

    QSize m_designTwips;
    QList<Control> m_controls;
    double m_fontScale = 1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AnchoredLayout::Options)

} // namespace ui
