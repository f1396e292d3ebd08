#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QWidget>

namespace ui {

// Gives a window and its controls the look of a skin file.
class Skin : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Reads the skin file; false (with errorString) when it is missing or unreadable.
    bool load(const QString &path);
    // Applies the loaded skin to the window with this handle; false when no skin
    // is loaded or no window has the handle.
    bool apply(WId hwnd);

    QString errorString() const { return m_error; }

    // The window's design is shown scaled down by this factor (1 at its size
    // and above): the rounded corners shrink with it. A style sheet's corners
    // that do not fit a control are all dropped, and a button smaller than
    // twice its radius would turn square.
    void setScale(double scale);

    // The program's skin: Skin/winaqua.skn beside the program.
    static QString defaultSkinPath();
    // Load and apply in one; on failure the window keeps the plain look and one
    // line on stderr says why.
    static void loadAndApply(Skin &skin, QWidget &window, const QString &path = defaultSkinPath());

    // Gives one control a text colour of its own, with or without a skin: the
    // skin sets the text colour of every control, and a control's own style
    // sheet wins over its window's.
    static void setTextColor(QWidget &control, const QColor &color);
    // Gives a window and every control in it without a font of its own the
    // font: under a style sheet, one set on the window alone reaches none of
    // its controls, which keep the desktop's.
    static void setWindowFont(QWidget &window, const QFont &font);

private:
    // The loaded skin with its corners scaled.
    QString scaledStyleSheet() const;

    QWidget *m_window = nullptr; // where the skin was applied
    double m_scale = 1;
    QString m_styleSheet;
    QString m_error;
};

} // namespace ui
