/*
 * Draws the program's windows under a dark palette and measures from their pixels whether the text
 * stands out from its ground. The palette is put on the application before the first test, so the
 * windows are built under it. For each data row windowsStayReadable opens one window, then
 * unreadable takes a picture of it, picks the controls that show text and compares the colours
 * where each one draws it. A row gathers all its failing controls before it fails, so one run
 * lists them together.
 */
#include "AudioExportProgress.h"
#include "FontDialog.h"
#include "MainWindowFixture.h"
#include "SettingsDialog.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

#include <cmath>

using testsupport::controls;

using testsupport::MainWindowFixture;

namespace {

// A dark desktop theme, as a dark GTK or KDE colour scheme gives Qt.
QPalette darkPalette()
{
    // setColor without a colour group fills the active, inactive and disabled groups alike, so
    // this palette by itself gives disabled text no paler colour.
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b), text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, QColor(0x3c, 0x3c, 0x3c));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x7f, 0xd0));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, Qt::black);
    return p;
}

double luminance(QRgb rgb)
{
    // Undoes the sRGB curve, so that the weights below apply to linear light. For example 0x2b is
    // 43 / 255 = 0.169, which comes out at about 0.024.
    auto channel = [](int c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb))
        + 0.0722 * channel(qBlue(rgb));
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(QRgb a, QRgb b)
{
    // The lighter colour goes on top, so the order of the arguments does not matter, and the 0.05
    // keeps the divisor above zero for black. The palette's 0xee text on its 0x2b window gives
    // (0.855 + 0.05) / (0.024 + 0.05), about 12.2.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How well text stands out in an area of a picture: the contrast between the
// area's ground (its commonest colour) and the colour furthest from it.
double textContrast(const QImage &image, const QRect &area)
{
    // The area must lie inside the image; the caller has already cut it to the picture. Alpha is
    // forced to opaque, so pixels that differ only in alpha count as one colour.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    // The ground against itself is 1, so an area of a single colour scores 1 and counts as
    // unreadable. The blended pixels at the edges of letters lie between text and ground and do
    // not lower the result.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(ground, it.key()));
    return best;
}

// Where a control shows its text, inside its border.
QRect textArea(const QWidget *control)
{
    // Only the title strip, one text line high, is measured; the rest of the box belongs to the
    // controls inside it.
    if (qobject_cast<const QGroupBox *>(control))
        return QRect(0, 0, control->width(), control->fontMetrics().height())
            .adjusted(12, 0, -4, 0);
    // Four pixels are cut from each side, or the border's colour could pass for that of the text.
    if (qobject_cast<const QPushButton *>(control) || qobject_cast<const QTabBar *>(control)
        || qobject_cast<const QLineEdit *>(control) || qobject_cast<const QComboBox *>(control))
        return control->rect().adjusted(4, 4, -4, -4);
    // The viewport's geometry is in the view's own coordinates, as the other results are, and it
    // leaves out headers and scroll bars.
    if (auto *view = qobject_cast<const QAbstractItemView *>(control))
        return view->viewport()->geometry();
    return control->rect();
}

// Picks the controls worth measuring. One with nothing written in it has a plain area, which would
// score near 1 and be reported for no reason.
bool showsText(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return !label->text().trimmed().isEmpty() && label->pixmap().isNull();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return !button->text().isEmpty();
    if (auto *box = qobject_cast<const QGroupBox *>(w))
        return !box->title().isEmpty();
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->text().isEmpty();
    if (auto *box = qobject_cast<const QComboBox *>(w))
        return !box->currentText().isEmpty();
    // Rows are counted under the root index, since a view may show just a branch of its model.
    if (auto *view = qobject_cast<const QAbstractItemView *>(w))
        return view->model() && view->model()->rowCount(view->rootIndex()) > 0;
    // A tab bar counts without a look at its tabs; a widget of a type not handled here does not
    // count.
    return qobject_cast<const QTabBar *>(w) != nullptr;
}

} // namespace

// Under a dark desktop theme every window the skin styles stays readable:
// the skin gives its text colours together with its backgrounds.
class tst_DarkTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setPalette(darkPalette()); }
    void windowsStayReadable_data();
    void windowsStayReadable();

private:
    // Every control showing text in the window reaches this contrast; the
    // failures are listed by name and text.
    static QStringList unreadable(QWidget &window);
};

QStringList tst_DarkTheme::unreadable(QWidget &window)
{
    // One picture of the whole window, so a control with a transparent ground is measured against
    // what its parents paint behind it.
    const QImage image = window.grab().toImage();
    QStringList failures;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        // Disabled controls are greyed by design; the settings' label boxes
        // are disabled line edits, but read as labels.
        const auto *edit = qobject_cast<const QLineEdit *>(w);
        const bool labelBox = edit && edit->isReadOnly();
        // isVisibleTo leaves out controls on hidden pages. findChildren also goes into child
        // dialogs, which are windows of their own and not in this picture, hence the last test.
        if (!w->isVisibleTo(&window) || (!w->isEnabled() && !labelBox) || !showsText(w)
            || w->window() != &window)
            continue;
        // From the control's coordinates to the window's, then cut to the picture, so that
        // textContrast reads no pixel outside it.
        const QRect area =
            textArea(w).translated(w->mapTo(&window, QPoint(0, 0))).intersected(image.rect());
        if (area.width() < 4 || area.height() < 4)
            continue;
        const double ratio = textContrast(image, area);
        // 3:1, the least for text of this size to stay legible.
        if (ratio < 3.0) {
            // Filled for labels, buttons and group boxes; other controls are listed with empty
            // quotes and are known by class and object name.
            QString text;
            if (auto *label = qobject_cast<QLabel *>(w))
                text = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                text = button->text();
            else if (auto *box = qobject_cast<QGroupBox *>(w))
                text = box->title();
            failures << u"%1 %2 \"%3\" %4:1"_qs
                            .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                 text)
                            .arg(ratio, 0, 'f', 1);
        }
    }
    return failures;
}

void tst_DarkTheme::windowsStayReadable_data()
{
    QTest::addColumn<QString>("window");
    // The row name is also the value the test branches on. A name without a branch there would
    // measure the main window again.
    for (const char *name : {"main window", "font dialog", "settings: fonts", "settings: voice",
                             "export progress", "message box", "file dialog"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_DarkTheme::windowsStayReadable()
{
    QFETCH(QString, window);
    MainWindowFixture f;
    MainWindow &main = *f.window;
    controls(main).textArea->setText(u"学而时习之，不亦说乎？"_qs);
    QVERIFY(f.show());

    // Declared after the fixture so that it is destroyed first: the dialog then leaves its parent
    // before the main window goes, and is not deleted twice.
    std::unique_ptr<QWidget> owned;
    QWidget *shown = &main;
    if (window == u"font dialog") {
        owned = std::make_unique<ui::FontDialog>(&main);
    } else if (window.startsWith(u"settings")) {
        owned = std::make_unique<SettingsDialog>(main.reading(), *controls(main).textArea, &main);
        auto *settings = static_cast<SettingsDialog *>(owned.get());
        settings->openWindowModal();
        if (window.endsWith(u"voice"))
            settings->showVoicePage();
        else
            settings->showFontPage();
    } else if (window == u"export progress") {
        // Kept under its own type until the progress is set, as owned knows it only as a QWidget.
        auto progress = std::make_unique<AudioExportProgress>(&main);
        progress->setProgress(40, 100);
        owned = std::move(progress);
    } else if (window == u"message box") {
        owned = std::make_unique<QMessageBox>(QMessageBox::Information, u"岚竹提示："_qs,
                                              u"文本文件已经转存为WAV成功！"_qs, QMessageBox::Ok,
                                              &main);
    } else if (window == u"file dialog") {
        auto dialog = std::make_unique<QFileDialog>(&main, QString(), QDir::tempPath(),
                                                    u"文本文件 (*.txt)"_qs);
        // Qt's own dialog is made of widgets, which grab can draw and findChildren can find; a
        // native one is not. The option has to be set before the dialog is shown.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        owned = std::move(dialog);
    }
    if (owned) {
        shown = owned.get();
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
    }
    const QStringList failures = unreadable(*shown);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u"\n"_qs)));
}

QTEST_MAIN(tst_DarkTheme)
#include "tst_DarkTheme.moc"
