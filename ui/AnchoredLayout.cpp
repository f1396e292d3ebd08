#include "AnchoredLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {

AnchoredLayout::AnchoredLayout(QWidget *parent, QSize designTwips)
    : QLayout(parent)
    , m_designTwips(designTwips)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The window decides its own minimum; the design only scales down.
    setSizeConstraint(QLayout::SetNoConstraint);
    // The design counts from the parent's corner, not from inside its frame.
    if (parent)
        parent->setAttribute(Qt::WA_LayoutOnEntireRect);
}

int AnchoredLayout::toPixels(int twips, const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiX()
                           : (QGuiApplication::primaryScreen()
                                  ? int(QGuiApplication::primaryScreen()->logicalDotsPerInchX())
                                  : 96);
    return int(qRound64(double(twips) * dpi / 1440.0));
}

QRect AnchoredLayout::toPixels(const QRect &twips, const QWidget *widget)
{
    return QRect(toPixels(twips.x(), widget), toPixels(twips.y(), widget),
                 toPixels(twips.width(), widget), toPixels(twips.height(), widget));
}

AnchoredLayout::~AnchoredLayout()
{
    for (const Control &control : std::as_const(m_controls))
        delete control.item;
}

void AnchoredLayout::addControl(QWidget *control, const QRect &twips, Qt::Edges anchors,
                                Options options)
{
    addChildWidget(control);
    m_controls.append({new QWidgetItem(control), twips, anchors, options, control->font()});
    invalidate();
}

void AnchoredLayout::addControls(std::initializer_list<Placement> design)
{
    // Each one lowered goes beneath all before it, so the first ends on top.
    for (const auto &[control, twips] : design) {
        addControl(control, twips, Qt::TopEdge | Qt::LeftEdge);
        control->lower();
    }
}

void AnchoredLayout::moveControl(QWidget *control, const QRect &twips)
{
    for (Control &placed : m_controls) {
        if (placed.item->widget() == control)
            placed.twips = twips;
    }
    invalidate();
    activate();
}

void AnchoredLayout::keepBelowTitle(QWidget *control, QWidget *frame)
{
    m_belowTitles.append(BelowTitle {control, frame});
    invalidate();
}

QSize AnchoredLayout::designSize() const
{
    const QWidget *parent = parentWidget();
    return {toPixels(m_designTwips.width(), parent), toPixels(m_designTwips.height(), parent)};
}

namespace {
// 7 pt is 9 px at 96 dpi: the smallest a caption may be and still be read.
constexpr double kLeastPoints = 7;
} // namespace

double AnchoredLayout::scaleAt(const QSize &size) const
{
    const QSize design = designSize();
    if (design.isEmpty())
        return 1;
    return std::min(
        {1.0, double(size.width()) / design.width(), double(size.height()) / design.height()});
}

void AnchoredLayout::addItem(QLayoutItem *item)
{
    // Only addControl knows a design rectangle; anything else stays where it is put.
    m_controls.append({item, {}, Qt::LeftEdge | Qt::TopEdge, NoOption, {}});
}

QLayoutItem *AnchoredLayout::itemAt(int index) const
{
    return index >= 0 && index < m_controls.size() ? m_controls.at(index).item : nullptr;
}

QLayoutItem *AnchoredLayout::takeAt(int index)
{
    if (index < 0 || index >= m_controls.size())
        return nullptr;
    return m_controls.takeAt(index).item;
}

int AnchoredLayout::count() const
{
    return int(m_controls.size());
}

QSize AnchoredLayout::sizeHint() const
{
    return designSize();
}

QSize AnchoredLayout::minimumSize() const
{
    return {0, 0};
}

void AnchoredLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QWidget *parent = parentWidget();
    const double scale = scaleAt(rect.size());
    const QSize design = designSize();
    // The room beyond the (scaled) design, given to the controls that stretch
    // or move with the right and bottom edges.
    const int extraWidth = std::max(0, rect.width() - int(qRound64(design.width() * scale)));
    const int extraHeight = std::max(0, rect.height() - int(qRound64(design.height() * scale)));
    const bool fontsChange = !qFuzzyCompare(scale, m_fontScale);
    m_fontScale = scale;

    auto span = [scale](int start, int length, bool holdsStart, bool holdsEnd, int extra) {
        int from = int(qRound64(start * scale));
        int size = int(qRound64(length * scale));
        if (holdsEnd && holdsStart)
            size += extra;
        else if (holdsEnd)
            from += extra;
        return std::pair {from, size};
    };

    for (const Control &control : std::as_const(m_controls)) {
        if (control.twips.isNull())
            continue;
        const QRect pixels = toPixels(control.twips, parent);
        const auto [x, width] = span(pixels.x(), pixels.width(), control.anchors & Qt::LeftEdge,
                                     control.anchors & Qt::RightEdge, extraWidth);
        const auto [y, height] = span(pixels.y(), pixels.height(), control.anchors & Qt::TopEdge,
                                      control.anchors & Qt::BottomEdge, extraHeight);
        QWidget *widget = control.item->widget();
        if (widget && fontsChange && (control.options & ScaleFont)) {
            QFont font = control.designFont;
            // Scaled, but never below what can still be read.
            if (font.pointSizeF() > 0)
                font.setPointSizeF(
                    std::max(font.pointSizeF() * scale, std::min(font.pointSizeF(), kLeastPoints)));
            widget->setFont(font);
        }
        // Straight to the widget: a QWidgetItem would hold it to its size hint.
        if (widget)
            widget->setGeometry(rect.x() + x, rect.y() + y, width, height);
        else
            control.item->setGeometry(QRect(rect.x() + x, rect.y() + y, width, height));
    }
    // At the design size the design has room for the titles.
    if (scale < 1) {
        for (const auto &[control, frame] : std::as_const(m_belowTitles)) {
            const int titleBottom = frame->y() + frame->fontMetrics().height();
            QRect placed = control->geometry();
            if (placed.top() < titleBottom) {
                placed.setTop(std::min(titleBottom, placed.bottom()));
                control->setGeometry(placed);
            }
        }
    }
    if (fontsChange)
        Q_EMIT scaleChanged(scale);
}

} // namespace ui
