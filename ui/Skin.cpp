/*
 * Reads a style sheet from a file, ties its picture names to the file's folder and sets it on a
 * window found by its handle. Loading must come before applying; the scale may be set at any time,
 * as it is remembered and used when the skin is applied. The loaded sheet is kept at full size and
 * each scaled one is made from it afresh, so repeated resizing adds up no rounding.
 */
#include "Skin.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

bool Skin::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read the skin %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading broke off, so only the error state tells a
    // partial file from a whole one.
    if (file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("cannot read the skin %1: %2").arg(path, file.errorString());
        return false;
    }
    // The members are assigned only after every check, so a failed load leaves the skin loaded
    // earlier in place.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString styleSheet = utf8.decode(bytes);
    if (utf8.hasError()) {
        m_error = QStringLiteral("the skin %1 is not UTF-8 text").arg(path);
        return false;
    }
    if (styleSheet.trimmed().isEmpty()) {
        m_error = QStringLiteral("the skin %1 is empty").arg(path);
        return false;
    }
    // Qt reads a style sheet's url() against the working folder; the skin's
    // pictures lie beside it, so relative names are made to start there.
    static const QRegularExpression relativeUrl(QStringLiteral(R"(url\((?![:/])([^)]+)\))"));
    const QString folder = QFileInfo(path).absolutePath();
    // With the skin in /opt/a/Skin, url(b.png) becomes url(/opt/a/Skin/b.png). Names beginning
    // with a slash or a colon (Qt resources) do not match and stay.
    styleSheet.replace(relativeUrl, QStringLiteral("url(%1/\\1)").arg(folder));
    m_styleSheet = std::move(styleSheet);
    m_error.clear();
    return true;
}

bool Skin::apply(WId hwnd)
{
    QWidget *window = QWidget::find(hwnd);
    if (!window) {
        m_error = QStringLiteral("no window has the handle %1").arg(hwnd);
        return false;
    }
    if (m_styleSheet.isEmpty()) {
        m_error = QStringLiteral("no skin is loaded");
        return false;
    }
    // Remembered so that setScale() can restyle the same window later.
    m_window = window;
    window->setStyleSheet(scaledStyleSheet());
    return true;
}

void Skin::setScale(double scale)
{
    // The lower limit also keeps zero away from qFuzzyCompare, which cannot compare against it
    // usefully.
    scale = std::clamp(scale, 0.1, 1.0);
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    if (!m_window || m_styleSheet.isEmpty())
        return;
    // Restyling the window costs: only when a corner's size changes.
    const QString styleSheet = scaledStyleSheet();
    // Radii are whole pixels, so near scales often give the same sheet: a 10px corner is 5px at
    // both 0.52 and 0.55.
    if (styleSheet != m_window->styleSheet())
        m_window->setStyleSheet(styleSheet);
}

QString Skin::scaledStyleSheet() const
{
    if (m_scale >= 1)
        return m_styleSheet;
    // Matches border-radius and the four single-corner forms, with one value in px; the first
    // group keeps the property's name and spacing as written.
    static const QRegularExpression radius(
        QStringLiteral(R"((border(?:-(?:top|bottom)-(?:left|right))?-radius\s*:\s*)(\d+)px)"));
    QString scaled;
    // How far the original sheet has been copied; the text between two matches is taken over
    // unchanged.
    qsizetype done = 0;
    for (const QRegularExpressionMatch &match : radius.globalMatch(m_styleSheet)) {
        const int pixels = match.captured(2).toInt();
        // A corner that was round stays a little round.
        const int now = pixels == 0 ? 0 : std::max(1, int(std::floor(pixels * m_scale)));
        scaled += QStringView(m_styleSheet).sliced(done, match.capturedStart() - done);
        scaled += match.captured(1) + QString::number(now) + QStringLiteral("px");
        done = match.capturedEnd();
    }
    scaled += QStringView(m_styleSheet).sliced(done);
    return scaled;
}

QString Skin::defaultSkinPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Skin/winaqua.skn");
}

void Skin::loadAndApply(Skin &skin, QWidget &window, const QString &path)
{
    // winId() creates the native handle if there is none yet, so that apply() can find the window
    // by it. A failed load skips apply(), and the message is then the load's.
    if (!skin.load(path) || !skin.apply(window.winId()))
        std::fprintf(stderr, "tingshu: plain look: %s\n", qPrintable(skin.errorString()));
}

void Skin::setWindowFont(QWidget &window, const QFont &font)
{
    window.setFont(font);
    for (QWidget *control : window.findChildren<QWidget *>()) {
        // A mask of 0 means no font attribute was set on the control itself. One with just its own
        // size is passed over entirely.
        if (control->font().resolveMask() == 0)
            control->setFont(font);
    }
}

void Skin::setTextColor(QWidget &control, const QColor &color)
{
    QPalette palette = control.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    control.setPalette(palette);
    // Replaces any style sheet the control had of its own. The colour is written as #rrggbb, so
    // its alpha is lost here.
    control.setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

} // namespace ui
