#include "Application.h"
#include "AudioExportProgress.h"
#include "ChapterListDialog.h"
#include "Dialogs.h"
#include "FontDialog.h"
#include "FontPage.h"
#include "MainWindowFixture.h"
#include "SettingsDialog.h"
#include "TextArea.h"
#include "VoicePage.h"
#include "WindowControls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGlyphRun>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTreeView>
#include <QtTest>

using testsupport::controls;

using testsupport::MainWindowFixture;

// How the skinned dialogs look where Qt's defaults let them down.
class tst_DialogLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // As the program sets itself up: its faces stand in for the ones its windows name.
    void initTestCase() { ui::setUpApplication(*qApp); }
    void dialogFrames_data();
    void dialogFrames();
    void fileDialogShowsWholeDates();
    void previewShowsItsFirstCharacter();
    void colourListFitsTheScreen();
    void uncheckedBoxesShow();
    void textIsReadable_data();
    void textIsReadable();
};

namespace {

// The face that draws the Chinese of a text in the font, and its size in
// pixels: a family without Chinese glyphs hands them to a fallback face.
QRawFont chineseFace(const QFont &font)
{
    QTextLayout layout(u"章节语速"_qs, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QRawFont() : runs.constFirst().rawFont();
}

} // namespace

void tst_DialogLook::dialogFrames_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("export progress") << u"export progress"_qs;
    QTest::newRow("message box") << u"message box"_qs;
}

// A title and a close box: a dialog has nothing to minimise or maximise.
void tst_DialogLook::dialogFrames()
{
    QFETCH(QString, dialog);
    QWidget owner;
    std::unique_ptr<QWidget> shown;
    if (dialog == u"export progress")
        shown = std::make_unique<AudioExportProgress>(&owner, u"WAV"_qs);
    else
        shown = ui::makeInformation(&owner, u"岚竹提示："_qs, u"文本文件已经转存为WAV成功！"_qs);
    const Qt::WindowFlags flags = shown->windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
}

void tst_DialogLook::fileDialogShowsWholeDates()
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"论语.txt"_qs));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    MainWindowFixture f;
    QFileDialog dialog(f.window.get(), QString(), folder.path(), u"文本文件(*.txt)"_qs);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *view = dialog.findChild<QTreeView *>(u"treeView"_qs);
    QVERIFY(view);
    QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
    ui::fitFileDialogColumns(dialog);
    QTRY_VERIFY(view->header()->length() <= view->viewport()->width());
    const QModelIndex date = view->model()->index(0, 3, view->rootIndex());
    const QString shown = date.data().toString();
    QVERIFY(!shown.isEmpty());
    QVERIFY2(view->fontMetrics().horizontalAdvance(shown) < view->header()->sectionSize(3),
             qPrintable(shown));
    QVERIFY(dialog.screen()->availableGeometry().width() >= dialog.width());
}

// A large font makes the preview's text wider than its box: it shows the
// text's start, never a text scrolled to its end.
void tst_DialogLook::previewShowsItsFirstCharacter()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    SettingsDialog settings(f.window->reading(), *controls(*f.window).textArea, f.window.get());
    settings.openWindowModal();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    f.dialogs.fontAnswers = {ui::FontChoice {u"宋体"_qs, 20}};
    QTest::mouseClick(settings.fontPage->chooseFontButton, Qt::LeftButton);
    QLineEdit *preview = settings.fontPage->preview;
    QCOMPARE(preview->font().pointSizeF(), 20.0);
    QVERIFY(preview->fontMetrics().horizontalAdvance(preview->text()) > preview->width());
    QCOMPARE(preview->cursorPosition(), 0);
    // The cursor, and with it the text's start, at the box's left.
    const QRect cursor = preview->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY2(cursor.left() < preview->fontMetrics().averageCharWidth(),
             qPrintable(QString::number(cursor.left())));
}

void tst_DialogLook::colourListFitsTheScreen()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::FontDialog dialog(f.window.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QComboBox *colours = dialog.colorBox();
    QVERIFY(colours->count() > colours->maxVisibleItems());
    colours->showPopup();
    QWidget *popup = colours->view()->window();
    QTRY_VERIFY(popup->isVisible());
    const QRect available = colours->screen()->availableGeometry();
    QVERIFY2(available.contains(popup->frameGeometry()),
             qPrintable(u"popup %1,%2 %3x%4"_qs.arg(popup->x())
                            .arg(popup->y())
                            .arg(popup->width())
                            .arg(popup->height())));
    colours->hidePopup();
}

// The font dialog's 删除线 and 下划线 boxes are seen before they are ticked.
void tst_DialogLook::uncheckedBoxesShow()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::FontDialog dialog(f.window.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (QCheckBox *box : {dialog.strikeOutBox(), dialog.underlineBox()}) {
        QVERIFY(!box->isChecked());
        // On the dialog, as it is seen.
        const QImage picture =
            dialog.grab(QRect(box->mapTo(&dialog, QPoint(0, 0)), box->size())).toImage();
        const QRgb ground = picture.pixel(picture.width() - 1, 0);
        // The indicator lies at the box's left, before its caption.
        int differing = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < std::min(16, picture.width()); ++x)
                differing += qGray(picture.pixel(x, y)) < qGray(ground) - 40;
        QVERIFY2(differing >= 20, qPrintable(box->text()));
    }
}

void tst_DialogLook::textIsReadable_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("leastPixels");
    QTest::newRow("chapter list") << u"chapters"_qs << 14;
    QTest::newRow("no chapters") << u"no chapters"_qs << 12;
    QTest::newRow("font tab") << u"字 体"_qs << 12;
    QTest::newRow("voice tab") << u"语 音"_qs << 12;
    QTest::newRow("rate label") << u"语速"_qs << 12;
    QTest::newRow("rate word") << u"中速"_qs << 12;
    QTest::newRow("volume label") << u"音量"_qs << 12;
    QTest::newRow("voice label") << u"语音"_qs << 12;
    QTest::newRow("font button") << u"设置"_qs << 12;
    QTest::newRow("apply button") << u"确定"_qs << 12;
}

// Text that must be read is large enough to read, and its Chinese is never
// left to the desktop's fallback: here that is a thin Kai face that reads as
// smaller than it is.
void tst_DialogLook::textIsReadable()
{
    QFETCH(QString, control);
    QFETCH(int, leastPixels);
    MainWindowFixture f;
    QVERIFY(f.show());
    controls(*f.window).textArea->setText(u"第一章 风起\n风从西边来。"_qs);
    SettingsDialog settings(f.window->reading(), *controls(*f.window).textArea, f.window.get());
    ChapterListDialog chapters(f.window.get());
    QWidget *shown = nullptr;
    if (control == u"chapters") {
        chapters.setChapters({{0, u"第一章 风起"_qs}}, 0);
        shown = chapters.list;
    } else if (control == u"no chapters") {
        chapters.setChapters({}, -1);
        shown = chapters.emptyLabel;
    } else {
        for (QWidget *child : settings.findChildren<QWidget *>()) {
            const auto *box = qobject_cast<QLineEdit *>(child);
            const auto *button = qobject_cast<QPushButton *>(child);
            if ((box && box->text() == control) || (button && button->text() == control))
                shown = child;
        }
    }
    QVERIFY2(shown, qPrintable(control));
    shown->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown->window()));
    const QRawFont face = chineseFace(shown->font());
    QVERIFY(face.isValid());
    QVERIFY2(!face.familyName().contains(u"kai"_qs, Qt::CaseInsensitive)
                 && !face.familyName().contains(u"楷"_qs),
             qPrintable(face.familyName()));
    QVERIFY2(face.pixelSize() >= leastPixels, qPrintable(u"%1 px"_qs.arg(face.pixelSize())));
    // The font the design quotes for the text fields stays.
    QCOMPARE(settings.voicePage->volumeText->font().pointSizeF(), 10.5);
}

QTEST_MAIN(tst_DialogLook)
#include "tst_DialogLook.moc"
