/*
 * Opens the settings dialog through its fixture and checks its window: position, parent and text
 * of the controls, the look of the labels, the switch between the two tabs, keyboard focus,
 * closing and the skin. Most tests open a fresh dialog and then act on it with simulated clicks
 * and keys. The tables hold functions instead of widgets, because the rows are built before the
 * dialog they apply to exists. Tests that depend on keyboard focus wait for the window to become
 * active first.
 */
#include "SettingsFixture.h"

#include "AnchoredLayout.h"
#include "FontPage.h"
#include "Skin.h"
#include "TabHeader.h"
#include "VoicePage.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <functional>

// The dialog's window: its controls as designed, the two tab headers, and how
// it opens and closes.
class tst_SettingsTabs : public QObject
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

using Locate = std::function<QWidget *(SettingsDialog &)>;
// Finds a widget in a dialog that is passed in later. The declaration lets the function object be
// stored in a test column.
Q_DECLARE_METATYPE(Locate)

void tst_SettingsTabs::layout_data()
{
    QTest::addColumn<Locate>("control");
    QTest::addColumn<Locate>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");

    const Locate window = [](SettingsDialog &d) {
        return &d;
    };
    const Locate frame1 = [](SettingsDialog &d) {
        return d.fontPage;
    };
    const Locate frame5 = [](SettingsDialog &d) {
        return d.voicePage;
    };
    const Locate pages = [](SettingsDialog &d) {
        return d.pages;
    };
    // Leaving out text means an empty string, which is also what textOf gives for widgets it has
    // no text for, such as the sliders.
    const auto row = [](const char *name, Locate control, Locate parent, QRect twips,
                        const QString &text = QString()) {
        QTest::newRow(name) << control << parent << twips << text;
    };
    // The two pages lie one above the other in a stack, which shows one at a time.
    row("pages", pages, window, {60, 480, 5175, 2835});
    row("voicePage", frame5, pages, {0, 0, 5175, 2835});
    row(
        "volumeText", [](SettingsDialog &d) { return d.voicePage->volumeText; }, frame5,
        {4500, 1140, 555, 240}, u"100"_qs);
    row(
        "rateText", [](SettingsDialog &d) { return d.voicePage->rateText; }, frame5,
        {4500, 600, 555, 240}, u"中速"_qs);
    row(
        "volumeLabel", [](SettingsDialog &d) { return d.voicePage->volumeLabel; }, frame5,
        {240, 1140, 495, 240}, u"音量"_qs);
    row(
        "rateLabel", [](SettingsDialog &d) { return d.voicePage->rateLabel; }, frame5,
        {240, 660, 495, 240}, u"语速"_qs);
    row(
        "testSentence", [](SettingsDialog &d) { return d.voicePage->testSentence; }, frame5,
        {540, 1560, 4155, 315}, u"欢迎进行岚竹听书测试"_qs);
    row(
        "helpButton", [](SettingsDialog &d) { return d.voicePage->helpButton; }, frame5,
        {1920, 2100, 1215, 375}, u"帮助"_qs);
    row("volumeSlider", [](SettingsDialog &d) { return d.voicePage->volumeSlider; }, frame5,
        {840, 1080, 3555, 255});
    row("rateSlider", [](SettingsDialog &d) { return d.voicePage->rateSlider; }, frame5,
        {840, 600, 3555, 255});
    row(
        "testButton", [](SettingsDialog &d) { return d.voicePage->testButton; }, frame5,
        {3300, 2100, 1215, 375}, u"测试"_qs);
    row("fontPage", frame1, pages, {0, 0, 5175, 2835});
    row(
        "applyButton", [](SettingsDialog &d) { return d.fontPage->applyButton; }, frame1,
        {540, 1140, 1215, 435}, u"确定"_qs);
    row(
        "previewFrame", [](SettingsDialog &d) { return d.fontPage->previewFrame; }, frame1,
        {2580, 240, 2355, 2355}, u"预览："_qs);
    // The parent is the preview frame, not the page, so 180, 300 counts from the frame's corner.
    row(
        "preview", [](SettingsDialog &d) { return d.fontPage->preview; },
        [](SettingsDialog &d) { return d.fontPage->previewFrame; }, {180, 300, 1995, 1875},
        u"预览演示文字"_qs);
    row(
        "chooseFontButton", [](SettingsDialog &d) { return d.fontPage->chooseFontButton; }, frame1,
        {540, 540, 1215, 435}, u"设置"_qs);
    row("fontTab", [](SettingsDialog &d) { return d.fontTab; }, window, {120, 0, 975, 735});
    row(
        "fontTabLabel", [](SettingsDialog &d) { return d.fontTabLabel; },
        [](SettingsDialog &d) { return d.fontTab; }, {60, 180, 855, 375}, u"字 体"_qs);
    // The top of 60 against 0 for fontTab is the opening state: the font header is raised and this
    // one lowered.
    row("voiceTab", [](SettingsDialog &d) { return d.voiceTab; }, window, {1140, 60, 975, 735});
    row(
        "voiceTabLabel", [](SettingsDialog &d) { return d.voiceTabLabel; },
        [](SettingsDialog &d) { return d.voiceTab; }, {60, 180, 855, 180}, u"语 音"_qs);
}

// Tries the text-bearing classes in turn. A group box answers with its title, so the row for
// previewFrame has to name one.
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

void tst_SettingsTabs::layout()
{
    QFETCH(Locate, control);
    QFETCH(Locate, parent);
    QFETCH(QRect, twips);
    QFETCH(QString, text);

    SettingsFixture f;
    SettingsDialog &d = f.open();
    QWidget *widget = control(d);
    QCOMPARE(widget->parentWidget(), parent(d));
    // The expected rectangle goes through the same twips conversion, for the same widget, so the
    // row holds at other screen resolutions too.
    QCOMPARE(widget->geometry(), ui::AnchoredLayout::toPixels(twips, widget));
    QCOMPARE(textOf(widget), text);
    QCOMPARE(d.windowTitle(), u"设置"_qs);
    QCOMPARE(d.size(), ui::AnchoredLayout::toPixels(QRect(0, 0, 5295, 3375), &d).size());
}

void tst_SettingsTabs::labelBoxes()
{
    SettingsFixture f;
    SettingsDialog &d = f.open();
    // Four of the boxes below sit on the voice page, which has to be in front to be painted into
    // the picture.
    d.showVoicePage();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const QImage picture = d.grab().toImage();
    for (QLineEdit *box :
         {d.fontTabLabel, d.voiceTabLabel, d.voicePage->rateLabel, d.voicePage->volumeLabel,
          d.voicePage->rateText, d.voicePage->volumeText}) {
        QVERIFY2(!box->isEnabled() && box->isReadOnly() && !box->hasFrame(),
                 qPrintable(box->text()));
        // Read from the Disabled group because these boxes are disabled. Alpha 0 means the base
        // colour is fully transparent.
        QCOMPARE(box->alignment(), Qt::AlignCenter);
        // Labels on the page: its colour shows through, no grey box around them.
        QCOMPARE(box->palette().color(QPalette::Disabled, QPalette::Base).alpha(), 0);
        // One point lies just inside the box, the other two pixels left of its edge on the same
        // height. mapTo turns both into window coordinates, which the grabbed picture uses.
        const QPoint corner = box->mapTo(&d, QPoint(1, 1));
        const QPoint beside = box->mapTo(&d, QPoint(-2, 1));
        QCOMPARE(QColor(picture.pixel(corner)), QColor(picture.pixel(beside)));
    }
    // The one editable box, and the fonts the design names.
    QVERIFY(d.voicePage->testSentence->isEnabled() && !d.voicePage->testSentence->isReadOnly());
    QCOMPARE(d.voicePage->testSentence->alignment(), Qt::AlignCenter);
    QCOMPARE(d.voicePage->testSentence->font().family(), u"宋体"_qs);
    QCOMPARE(d.voicePage->testSentence->font().pointSizeF(), 10.5);
    QCOMPARE(d.voicePage->volumeText->font().pointSizeF(), 10.5);
    QCOMPARE(d.fontPage->preview->font().family(), u"宋体"_qs);
    QCOMPARE(d.fontPage->preview->font().pointSizeF(), 12.0);
    QVERIFY(d.fontPage->preview->isReadOnly());
    // The scroll bars' design.
    QCOMPARE(d.voicePage->rateSlider->minimum(), -10);
    QCOMPARE(d.voicePage->rateSlider->maximum(), 10);
    QCOMPARE(d.voicePage->rateSlider->pageStep(), 3);
    QCOMPARE(d.voicePage->volumeSlider->minimum(), 0);
    QCOMPARE(d.voicePage->volumeSlider->maximum(), 100);
    QCOMPARE(d.voicePage->volumeSlider->pageStep(), 15);
}

// Clicks on: "font"/"voice" the header frame, "Font"/"Voice" its label,
// "reopen" closing and opening the dialog again.
void tst_SettingsTabs::tabStates_data()
{
    QTest::addColumn<QStringList>("clicks");
    // Tells which page must be in front after the last click: true for the voice page, false for
    // the font page.
    QTest::addColumn<bool>("voicePage");

    QTest::newRow("opened") << QStringList {} << false;
    QTest::newRow("voice") << QStringList {u"voice"_qs} << true;
    QTest::newRow("voice label") << QStringList {u"Voice"_qs} << true;
    QTest::newRow("voice twice") << QStringList {u"voice"_qs, u"voice"_qs} << true;
    QTest::newRow("font") << QStringList {u"font"_qs} << false;
    QTest::newRow("voice, font") << QStringList {u"voice"_qs, u"font"_qs} << false;
    QTest::newRow("voice, font label") << QStringList {u"voice"_qs, u"Font"_qs} << false;
    QTest::newRow("voice, font, voice")
        << QStringList {u"voice"_qs, u"font"_qs, u"voice"_qs} << true;
    // Opening the dialog again goes back to the font page, whatever tab was in front when it was
    // closed.
    QTest::newRow("voice, reopen") << QStringList {u"voice"_qs, u"reopen"_qs} << false;
    QTest::newRow("voice, reopen, voice")
        << QStringList {u"voice"_qs, u"reopen"_qs, u"voice"_qs} << true;
}

void tst_SettingsTabs::tabStates()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, voicePage);

    SettingsFixture f;
    SettingsDialog &d = f.open();
    for (const QString &click : clicks) {
        // The comparison is case-sensitive, which keeps the header apart from its label, and a
        // word not listed here does nothing. The point (5, 5) is near the header's corner, above
        // the label, which starts 180 twips down. The labels are disabled line edits, yet a click
        // on one must switch the page just the same.
        if (click == u"reopen")
            f.reopen();
        else if (click == u"font")
            QTest::mouseClick(d.fontTab, Qt::LeftButton, {}, QPoint(5, 5));
        else if (click == u"Font")
            QTest::mouseClick(d.fontTabLabel, Qt::LeftButton);
        else if (click == u"voice")
            QTest::mouseClick(d.voiceTab, Qt::LeftButton, {}, QPoint(5, 5));
        else if (click == u"Voice")
            QTest::mouseClick(d.voiceTabLabel, Qt::LeftButton);
    }
    // The header of the page in front sits at 0, the other one 60 twips lower, so a switch must
    // move both.
    const int raised = ui::AnchoredLayout::toPixels(0, &d);
    const int lowered = ui::AnchoredLayout::toPixels(60, &d);
    QCOMPARE(d.fontTab->y(), voicePage ? lowered : raised);
    QCOMPARE(d.voiceTab->y(), voicePage ? raised : lowered);
    QCOMPARE(d.fontTabLabel->font().bold(), !voicePage);
    QCOMPARE(d.voiceTabLabel->font().bold(), voicePage);
    QCOMPARE(d.fontPage->isVisible(), !voicePage);
    QCOMPARE(d.voicePage->isVisible(), voicePage);
    // The two pages are pointers of different classes, so both are cast to give the conditional
    // expression one type.
    QCOMPARE(d.pages->currentWidget(),
             voicePage ? static_cast<QWidget *>(d.voicePage) : static_cast<QWidget *>(d.fontPage));
    QCOMPARE(d.voicePage->geometry(), d.fontPage->geometry());
}

void tst_SettingsTabs::focusAndTabOrder()
{
    SettingsFixture f;
    SettingsDialog &d = f.open();
    // Focus is only set in an active window; before that, focusWidget() may return null and there
    // would be nothing to send keys to.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), d.fontPage->chooseFontButton);

    // Presses Tab once for each expected widget. A failed QCOMPARE returns from this lambda only;
    // the failure is recorded and the test carries on.
    const auto tabsThrough = [&](const QList<QWidget *> &expected) {
        for (QWidget *next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    };
    // The list ends with the button that had the focus at the start, so it walks the full circle
    // and shows that no control of the hidden page is part of it.
    tabsThrough({d.fontPage->preview, d.fontPage->applyButton, d.fontPage->chooseFontButton});

    QTest::mouseClick(d.voiceTab, Qt::LeftButton, {}, QPoint(5, 5));
    // Sets a known starting point, since the walk below begins at whatever has the focus.
    d.voicePage->testButton->setFocus();
    // The voice list and the dictionary's button, which the design did not have, come between
    // the last and the first.
    tabsThrough({d.voicePage->rateSlider, d.voicePage->volumeSlider, d.voicePage->helpButton,
                 d.voicePage->testSentence, d.voicePage->voiceList, d.voicePage->dictionaryButton,
                 d.voicePage->testButton});
}

using Press = std::function<void(SettingsDialog &)>;
Q_DECLARE_METATYPE(Press)

void tst_SettingsTabs::onlyTheCloseBoxCloses_data()
{
    QTest::addColumn<Press>("press");
    QTest::addColumn<bool>("closes");

    // The focus widget is looked up when the row runs, not when the table is built, because the
    // dialog is not open yet at that point.
    const auto key = [](Qt::Key k) {
        return Press([k](SettingsDialog &d) { QTest::keyClick(QApplication::focusWidget(), k); });
    };
    const auto click = [](std::function<QPushButton *(SettingsDialog &)> button) {
        return Press([button](SettingsDialog &d) { QTest::mouseClick(button(d), Qt::LeftButton); });
    };
    QTest::newRow("Esc") << key(Qt::Key_Escape) << false;
    QTest::newRow("Enter") << key(Qt::Key_Return) << false;
    QTest::newRow("确定") << click([](SettingsDialog &d) { return d.fontPage->applyButton; })
                          << false;
    QTest::newRow("设置, cancelled")
        << click([](SettingsDialog &d) { return d.fontPage->chooseFontButton; }) << false;
    // close() sends the dialog a close event, as the window's close box does, whereas Esc reaches
    // it as a key press.
    QTest::newRow("close box") << Press([](SettingsDialog &d) { d.close(); }) << true;
}

void tst_SettingsTabs::onlyTheCloseBoxCloses()
{
    QFETCH(Press, press);
    QFETCH(bool, closes);

    SettingsFixture f;
    SettingsDialog &d = f.open();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Created after opening and before the press, so it counts only what the press causes.
    QSignalSpy finished(&d, &QDialog::finished);
    press(d);
    QCOMPARE(d.isVisible(), !closes);
    QCOMPARE(finished.size(), closes ? 1 : 0);
}

void tst_SettingsTabs::showModalStartsAgainEachTime()
{
    SettingsFixture f;
    QStringList seen;
    // showModal() does not return until the dialog is closed, so the inspection is queued
    // beforehand and runs inside the dialog's own event loop. Everything captured by reference
    // lives in the test function, which is still waiting at that time.
    const auto inspectThenClose = [&] {
        QTimer::singleShot(0, f.dialog.get(), [&] {
            SettingsDialog &d = *f.dialog;
            seen << QStringLiteral("%1 %2 %3")
                        .arg(d.isModal())
                        .arg(d.fontPage->isVisible())
                        .arg(d.voicePage->testSentence->text());
            // Leaves the voice page in front and a changed sentence behind, so that the second
            // opening has something to reset.
            QTest::mouseClick(d.voiceTab, Qt::LeftButton, {}, QPoint(5, 5));
            d.voicePage->testSentence->setText(u"改过的句子"_qs);
            // Ends the modal loop; without it showModal() would wait for ever.
            d.close();
        });
    };
    inspectThenClose();
    f.dialog->showModal();
    // A single-shot timer fires once, so it has to be set again for the second opening.
    inspectThenClose();
    f.dialog->showModal();
    // Two equal entries prove that both inspections ran and that each found a modal dialog, a
    // visible font page and the original sentence.
    QCOMPARE(seen, QStringList(2, u"1 1 欢迎进行岚竹听书测试"_qs));
}

void tst_SettingsTabs::skinned()
{
    QVERIFY2(QFile::exists(ui::Skin::defaultSkinPath()), qPrintable(ui::Skin::defaultSkinPath()));
    // The look the main window gets from the same skin.
    QWidget main;
    ui::Skin skin;
    ui::Skin::loadAndApply(skin, main);

    SettingsFixture f;
    SettingsDialog &d = f.open();
    QCOMPARE(d.styleSheet(), main.styleSheet());
    // Without this, two empty style sheets would also pass the comparison above.
    QVERIFY(!d.styleSheet().isEmpty());
    // The skin's panel colour, 0x00ECE9D8 as 0x00BBGGRR.
    QCOMPARE(d.palette().color(QPalette::Window), QColor(0xD8, 0xE9, 0xEC));
}

QTEST_MAIN(tst_SettingsTabs)
#include "tst_SettingsTabs.moc"
