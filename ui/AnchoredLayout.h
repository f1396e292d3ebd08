#pragma once

#include <QFont>
#include <QLayout>
#include <QList>
#include <QRect>

#include <initializer_list>

namespace ui {

// Lays controls out from a design given in twips (1440 to the logical inch,
// so that the design scales with the screen's DPI), each anchored to edges of
// its parent: a control held by its left and right edges grows with the
// width, one held by its right edge alone moves with it, and likewise for the
// top and bottom. At the designed size every control stands where the design
// puts it.
//
// The design is measured from the parent's top left corner, its frame and
// title included (a group box's controls stand where the design puts them,
// not below its title).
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

    // One control of a design table, at its place.
    struct Placement
    {
        QWidget *control;
        QRect twips;
    };
    // Adds each control of a fixed design, held by its top and left edges,
    // and stacks them as listed: the first on top of its siblings.
    void addControls(std::initializer_list<Placement> design);
    // Moves a control already added to another place in the design, at once.
    void moveControl(QWidget *control, const QRect &twips);
    // Scaled down, a control that lies in a frame keeps below the frame's
    // title: the title's font stops shrinking at a size that can be read,
    // and would otherwise be covered, with the frame's line beside it.
    void keepBelowTitle(QWidget *control, QWidget *frame);

    // A length or a rectangle of a design in the widget's pixels.
    static int toPixels(int twips, const QWidget *widget = nullptr);
    static QRect toPixels(const QRect &twips, const QWidget *widget = nullptr);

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

Q_SIGNALS:
    // The design is now shown scaled by this factor (see scaleAt).
    void scaleChanged(double scale);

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
    struct BelowTitle
    {
        QWidget *control;
        QWidget *frame;
    };
    QList<BelowTitle> m_belowTitles;
    double m_fontScale = 1;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AnchoredLayout::Options)

} // namespace ui
