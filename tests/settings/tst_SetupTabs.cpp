/*
 * Opens frmSetup through its fixture and checks its window: where the controls sit and what they
 * say, how the label boxes look, what clicks on the tab headers do, how the focus travels, what
 * closes it and which skin it wears. The voice page, Frame5, begins outside the visible window and
 * is moved in by the first switch to it, so the tab tests follow its position as well as its
 * visibility. Table rows store functions that are given the dialog later, when the test has opened
 * it.
 */
#include "SetupFixture.h"

#include "FontPage.h"
#include "Skin.h"
#include "TabHeader.h"
#include "Twips.h"
#include "VoicePage.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

// The dialog's window: its controls as designed, the two tab headers, and how
// it opens and closes.
class tst_SetupTabs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void labelBoxes();
    void tabStates_data();
    void tabStates();
    void focusAndTabOrder();
    void onlyTheCloseBoxCloses_data();
    void onlyTheCloseBoxCloses();
    void showModalStartsAgainEachTime();
    void skinned();
};

using Locate = std::function<QWidget *(frmSetup &)>;
// Needed because the rows keep these functions in test columns, and Qt Test stores column values
// as meta-types.
Q_DECLARE_METATYPE(Locate)

void tst_SetupTabs::layout_data()
{
    QTest::addColumn<Locate>("control");
    QTest::addColumn<Locate>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");

    const Locate window = [](frmSetup &d) {
        return &d;
    };
    const Locate frame1 = [](frmSetup &d) {
        return d.Frame1;
    };
    const Locate frame5 = [](frmSetup &d) {
        return d.Frame5;
    };
    // The text is optional: a row for a scroll bar or a tab header leaves it empty, and textOf
    // must then return an empty string as well.
    const auto row = [](const char *name, Locate control, Locate parent, QRect twips,
                        const QString &text = QString()) {
        QTest::newRow(name) << control << parent << twips << text;
    };
    // The window is 5295 twips wide, so a left edge of 5400 puts the whole frame beyond its right
    // border. That is where the frame stays until the voice tab is first used.
    row("Frame5", frame5, window, {5400, 480, 5175, 2835});
    row(
        "Text7", [](frmSetup &d) { return d.Frame5->Text7; }, frame5, {4500, 1140, 555, 240},
        u"100"_qs);
    row(
        "Text6", [](frmSetup &d) { return d.Frame5->Text6; }, frame5, {4500, 600, 555, 240},
        u"中速"_qs);
    row(
        "Text5", [](frmSetup &d) { return d.Frame5->Text5; }, frame5, {240, 1140, 495, 240},
        u"音量"_qs);
    row(
        "Text4", [](frmSetup &d) { return d.Frame5->Text4; }, frame5, {240, 660, 495, 240},
        u"语速"_qs);
    row(
        "Text3", [](frmSetup &d) { return d.Frame5->Text3; }, frame5, {540, 1560, 4155, 315},
        u"欢迎进行岚竹听书测试"_qs);
    row(
        "Command2", [](frmSetup &d) { return d.Frame5->Command2; }, frame5, {1920, 2100, 1215, 375},
        u"帮助"_qs);
    row("HScroll2", [](frmSetup &d) { return d.Frame5->HScroll2; }, frame5, {840, 1080, 3555, 255});
    row("HScroll1", [](frmSetup &d) { return d.Frame5->HScroll1; }, frame5, {840, 600, 3555, 255});
    row(
        "Command1", [](frmSetup &d) { return d.Frame5->Command1; }, frame5, {3300, 2100, 1215, 375},
        u"测试"_qs);
    // Same top and size as Frame5, but at 60, inside the window: this is the page seen on opening.
    row("Frame1", frame1, window, {60, 480, 5175, 2835});
    row(
        "cmdOK", [](frmSetup &d) { return d.Frame1->cmdOK; }, frame1, {540, 1140, 1215, 435},
        u"确定"_qs);
    row(
        "Frame2", [](frmSetup &d) { return d.Frame1->Frame2; }, frame1, {2580, 240, 2355, 2355},
        u"预览："_qs);
    // Nested one level deeper than its neighbours: Frame2 is the parent, and 180, 300 is measured
    // from that frame.
    row(
        "txtPY", [](frmSetup &d) { return d.Frame1->txtPY; },
        [](frmSetup &d) { return d.Frame1->Frame2; }, {180, 300, 1995, 1875}, u"预览演示文字"_qs);
    row(
        "cmdPYFontSetup", [](frmSetup &d) { return d.Frame1->cmdPYFontSetup; }, frame1,
        {540, 540, 1215, 435}, u"设置"_qs);
    row("Frame3", [](frmSetup &d) { return d.Frame3; }, window, {120, 0, 975, 735});
    row(
        "Text1", [](frmSetup &d) { return d.Text1; }, [](frmSetup &d) { return d.Frame3; },
        {60, 180, 855, 375}, u"字 体"_qs);
    // Starts 60 twips lower than Frame3, as the header of the page that is not in front.
    row("Frame4", [](frmSetup &d) { return d.Frame4; }, window, {1140, 60, 975, 735});
    row(
        "Text2", [](frmSetup &d) { return d.Text2; }, [](frmSetup &d) { return d.Frame4; },
        {60, 180, 855, 180}, u"语 音"_qs);
}

// Line edits and buttons give their text, group boxes their title, anything else an empty string.
static QString textOf(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    if (auto *button = qobject_cast<QPushButton *>(widget))
        return button->text();
    if (auto *box = qobject_cast<QGroupBox *>(widget))
        return box->title();
    return QString();
}

void tst_SetupTabs::layout()
{
    QFETCH(Locate, control);
    QFETCH(Locate, parent);
    QFETCH(QRect, twips);
    QFETCH(QString, text);

    SetupFixture f;
    frmSetup &d = f.open();
    // The rows hold no widgets, only ways to reach them, so each row looks up its control in the
    // dialog it has just opened.
    QWidget *widget = control(d);
    QCOMPARE(widget->parentWidget(), parent(d));
    // twipsRect converts for the screen of the widget passed to it. At 96 dots per inch, with 15
    // twips to the pixel, a width of 1215 would become 81 pixels.
    QCOMPARE(widget->geometry(),
             ui::twipsRect(twips.x(), twips.y(), twips.width(), twips.height(), widget));
    QCOMPARE(textOf(widget), text);
    QCOMPARE(d.windowTitle(), u"设置"_qs);
    QCOMPARE(d.size(), ui::twipsRect(0, 0, 5295, 3375, &d).size());
}

void tst_SetupTabs::labelBoxes()
{
    SetupFixture f;
    frmSetup &d = f.open();
    // The label boxes are expected to be filled with the application's menu colour, so it is
    // looked up here and not written as a fixed value.
    const QColor menu = QApplication::palette("QMenu").color(QPalette::Window);
    for (QLineEdit *box :
         {d.Text1, d.Text2, d.Frame5->Text4, d.Frame5->Text5, d.Frame5->Text6, d.Frame5->Text7}) {
        QVERIFY2(!box->isEnabled() && box->isReadOnly() && !box->hasFrame(),
                 qPrintable(box->text()));
        QCOMPARE(box->alignment(), Qt::AlignCenter);
        // The boxes are disabled, so the Disabled group of the palette is the one they are painted
        // with.
        QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Base), menu);
    }
    // The one editable box, and the fonts the design names.
    QVERIFY(d.Frame5->Text3->isEnabled() && !d.Frame5->Text3->isReadOnly());
    QCOMPARE(d.Frame5->Text3->alignment(), Qt::AlignCenter);
    QCOMPARE(d.Frame5->Text3->font().family(), u"宋体"_qs);
    QCOMPARE(d.Frame5->Text3->font().pointSizeF(), 10.5);
    QCOMPARE(d.Frame5->Text7->font().pointSizeF(), 10.5);
    QCOMPARE(d.Frame1->txtPY->font().family(), u"宋体"_qs);
    QCOMPARE(d.Frame1->txtPY->font().pointSizeF(), 12.0);
    QVERIFY(d.Frame1->txtPY->isReadOnly());
    // The scroll bars' design.
    QCOMPARE(d.Frame5->HScroll1->minimum(), -10);
    QCOMPARE(d.Frame5->HScroll1->maximum(), 10);
    QCOMPARE(d.Frame5->HScroll1->pageStep(), 3);
    QCOMPARE(d.Frame5->HScroll2->minimum(), 0);
    QCOMPARE(d.Frame5->HScroll2->maximum(), 100);
    QCOMPARE(d.Frame5->HScroll2->pageStep(), 15);
}

// Clicks on: "font"/"voice" the header frame, "Font"/"Voice" its label,
// "reopen" closing and opening the dialog again.
void tst_SetupTabs::tabStates_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("voicePage");
    // Differs from voicePage once the user goes back: after "voice, font" the voice page is hidden
    // but keeps its new place. Only reopening puts it back at the start position.
    QTest::addColumn<bool>("voicePageMoved");

    QTest::newRow("opened") << QStringList {} << false << false;
    QTest::newRow("voice") << QStringList {u"voice"_qs} << true << true;
    QTest::newRow("voice label") << QStringList {u"Voice"_qs} << true << true;
    QTest::newRow("voice twice") << QStringList {u"voice"_qs, u"voice"_qs} << true << true;
    QTest::newRow("font") << QStringList {u"font"_qs} << false << false;
    QTest::newRow("voice, font") << QStringList {u"voice"_qs, u"font"_qs} << false << true;
    QTest::newRow("voice, font label") << QStringList {u"voice"_qs, u"Font"_qs} << false << true;
    QTest::newRow("voice, font, voice")
        << QStringList {u"voice"_qs, u"font"_qs, u"voice"_qs} << true << true;
    QTest::newRow("voice, reopen") << QStringList {u"voice"_qs, u"reopen"_qs} << false << false;
    QTest::newRow("voice, reopen, voice")
        << QStringList {u"voice"_qs, u"reopen"_qs, u"voice"_qs} << true << true;
}

void tst_SetupTabs::tabStates()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, voicePage);
    QFETCH(bool, voicePageMoved);

    SetupFixture f;
    frmSetup &d = f.open();
    for (const QString &click : clicks) {
        // Lower case means the header frame, upper case its label, and the comparison tells them
        // apart. Frames are clicked at (5, 5), near the corner and above the label. Reopening must
        // keep the same dialog object, because d is used on afterwards.
        if (click == u"reopen")
            f.reopen();
        else if (click == u"font")
            QTest::mouseClick(d.Frame3, Qt::LeftButton, {}, QPoint(5, 5));
        else if (click == u"Font")
            QTest::mouseClick(d.Text1, Qt::LeftButton);
        else if (click == u"voice")
            QTest::mouseClick(d.Frame4, Qt::LeftButton, {}, QPoint(5, 5));
        else if (click == u"Voice")
            QTest::mouseClick(d.Text2, Qt::LeftButton);
    }
    // The header of the visible page is at the top edge, the other 60 twips below it.
    const int raised = ui::twipsToPixels(0, &d);
    const int lowered = ui::twipsToPixels(60, &d);
    QCOMPARE(d.Frame3->y(), voicePage ? lowered : raised);
    QCOMPARE(d.Frame4->y(), voicePage ? raised : lowered);
    QCOMPARE(d.Text1->font().bold(), !voicePage);
    QCOMPARE(d.Text2->font().bold(), voicePage);
    QCOMPARE(d.Frame1->isVisible(), !voicePage);
    QCOMPARE(d.Frame5->isVisible(), voicePage);
    // Only the top left corner is compared, so width and height are passed as 0. For "voice, font"
    // the left edge must be 60 twips, for "voice, reopen" 5400 again.
    QCOMPARE(d.Frame5->pos(), ui::twipsRect(voicePageMoved ? 60 : 5400, 480, 0, 0, &d).topLeft());
}

void tst_SetupTabs::focusAndTabOrder()
{
    SetupFixture f;
    frmSetup &d = f.open();
    // Keys go to the focus widget, and there may be none until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), d.Frame1->cmdPYFontSetup);

    // Each step presses Tab on the current focus widget and expects the next in the list. A failed
    // comparison leaves only the lambda, not the test.
    const auto tabsThrough = [&](const QList<QWidget *> &expected) {
        for (QWidget *next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    };
    // Ends where it began, on cmdPYFontSetup, so nothing from the hidden voice page may take a
    // turn.
    tabsThrough({d.Frame1->txtPY, d.Frame1->cmdOK, d.Frame1->cmdPYFontSetup});

    QTest::mouseClick(d.Frame4, Qt::LeftButton, {}, QPoint(5, 5));
    // The walk starts from Command1, which is why that button comes last in the list.
    d.Frame5->Command1->setFocus();
    tabsThrough({d.Frame5->HScroll1, d.Frame5->HScroll2, d.Frame5->Command2, d.Frame5->Text3,
                 d.Frame5->Command1});
}

using Press = std::function<void(frmSetup &)>;
// An action on the open dialog, kept in the table and carried out by onlyTheCloseBoxCloses.
Q_DECLARE_METATYPE(Press)

void tst_SetupTabs::onlyTheCloseBoxCloses_data()
{
    QTest::addColumn<Press>("press");
    QTest::addColumn<bool>("closes");

    // The lambda copies the key but asks for the focus widget only when it is called, with the
    // dialog open by then.
    const auto key = [](Qt::Key k) {
        return Press([k](frmSetup &d) { QTest::keyClick(QApplication::focusWidget(), k); });
    };
    const auto click = [](std::function<QPushButton *(frmSetup &)> button) {
        return Press([button](frmSetup &d) { QTest::mouseClick(button(d), Qt::LeftButton); });
    };
    QTest::newRow("Esc") << key(Qt::Key_Escape) << false;
    QTest::newRow("Enter") << key(Qt::Key_Return) << false;
    QTest::newRow("确定") << click([](frmSetup &d) { return d.Frame1->cmdOK; }) << false;
    QTest::newRow("设置, cancelled")
        << click([](frmSetup &d) { return d.Frame1->cmdPYFontSetup; }) << false;
    // Goes through the dialog's close event, not through a key or a button.
    QTest::newRow("close box") << Press([](frmSetup &d) { d.close(); }) << true;
}

void tst_SetupTabs::onlyTheCloseBoxCloses()
{
    QFETCH(Press, press);
    QFETCH(bool, closes);

    SetupFixture f;
    frmSetup &d = f.open();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Watches from after the opening, so a count of 1 can only come from the press.
    QSignalSpy finished(&d, &QDialog::finished);
    press(d);
    // Hiding and the finished signal are checked separately: a row that must not close needs a
    // visible dialog and no signal.
    QCOMPARE(d.isVisible(), !closes);
    QCOMPARE(finished.size(), closes ? 1 : 0);
}

void tst_SetupTabs::showModalStartsAgainEachTime()
{
    SetupFixture f;
    QStringList seen;
    // Queues the inspection for the moment the modal loop runs, because ShowModal() blocks until
    // the dialog closes. The timer is tied to the dialog and would be dropped along with it.
    const auto inspectThenClose = [&] {
        QTimer::singleShot(0, f.dialog.get(), [&] {
            frmSetup &d = *f.dialog;
            seen << QStringLiteral("%1 %2 %3")
                        .arg(d.isModal())
                        .arg(d.Frame1->isVisible())
                        .arg(d.Frame5->Text3->text());
            // These two changes are what the next opening must undo: the other page in front and a
            // different sentence.
            QTest::mouseClick(d.Frame4, Qt::LeftButton, {}, QPoint(5, 5));
            d.Frame5->Text3->setText(u"改过的句子"_qs);
            // Lets ShowModal() return, so the test can go on.
            d.close();
        });
    };
    inspectThenClose();
    f.dialog->ShowModal();
    inspectThenClose();
    f.dialog->ShowModal();
    // Expects the same line twice; a missing second inspection or a kept sentence would make the
    // lists differ.
    QCOMPARE(seen, QStringList(2, u"1 1 欢迎进行岚竹听书测试"_qs));
}

void tst_SetupTabs::skinned()
{
    // A missing skin file stops the test here and prints the path that was tried.
    QVERIFY2(QFile::exists(ui::Skin::defaultSkinPath()), qPrintable(ui::Skin::defaultSkinPath()));
    // The look the main window gets from the same skin.
    QWidget main;
    ui::Skin skin;
    // Applies the skin to a bare widget, whose style sheet then serves as the expected value for
    // the dialog.
    ui::Skin::loadAndApply(skin, main);

    SetupFixture f;
    frmSetup &d = f.open();
    QCOMPARE(d.styleSheet(), main.styleSheet());
    // Rules out a match between two empty style sheets.
    QVERIFY(!d.styleSheet().isEmpty());
    // The skin's panel colour, 0x00ECE9D8 as 0x00BBGGRR.
    QCOMPARE(d.palette().color(QPalette::Window), QColor(0xD8, 0xE9, 0xEC));
}

QTEST_MAIN(tst_SetupTabs)
#include "tst_SetupTabs.moc"
