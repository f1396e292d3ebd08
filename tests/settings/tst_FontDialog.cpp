#include "Application.h"
#include "Dialogs.h"
#include "FontDialog.h"
#include "FontFamilies.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Effects is the flag that matters for what is shown: without it the dialog hides its effects
// group, as withoutEffects checks.
const ui::FontDialogOptions kAllOptions = ui::FontDialogOption::ScreenFonts
    | ui::FontDialogOption::PrinterFonts | ui::FontDialogOption::Effects;
}

using ui::FontChoice;
using ui::FontDialog;

// Needed for the column of parsed sizes, where an empty optional stands for text that is no size.
Q_DECLARE_METATYPE(std::optional<double>)

// The font dialog driven as a user does: pick from the lists, type a size,
// tick the effects, pick a colour, press 确定 or 取消.
class tst_FontDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void picksEverything_data();
    void picksEverything();
    void withoutEffects();
    void cancelled();
    void sizes_data();
    void sizes();
    void okNeedsFamilyAndSize_data();
    void okNeedsFamilyAndSize();
    void startsFromTheGivenChoice();
    void realProviderShowsIt();
    void designFaceShowsItsStandIn();
};

// Regular, without effects and black, so that whatever a test switches on stands out against it.
// The four flags are bold, italic, underline and strike-out, in that order.
static const FontChoice kInitial {u"宋体"_qs, 14, false, false, false, false, QColor(Qt::black)};

static void clickItem(QListWidget *list, const QString &text)
{
    // Matches the whole text, so a short entry such as a size is not mistaken for a longer one
    // that contains it.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    // The item has to be in view first: its rectangle is in viewport coordinates, and a click
    // outside the viewport would miss it.
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
    // Confirms that the click landed on the item. A failure here returns from the helper only, not
    // from the test that called it.
    QCOMPARE(list->currentItem(), found.first());
}

// Clicks a check box on its indicator, which a wide box does not have at its centre.
static void tick(QCheckBox *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

static void typeInto(QLineEdit *edit, const QString &latin)
{
    edit->selectAll();
    // Deletes explicitly, since typing an empty string presses no key and would leave the old text
    // standing.
    QTest::keyClick(edit, Qt::Key_Delete);
    // keyClicks turns each character into a key by its Latin-1 code, so Chinese text cannot be
    // entered this way.
    QTest::keyClicks(edit, latin);
}

void tst_FontDialog::picksEverything_data()
{
    QTest::addColumn<int>("familyRow");
    QTest::addColumn<QString>("style");
    // Each row fills one of the two size columns and leaves the other empty.
    QTest::addColumn<QString>("sizeClicked"); // from the list, else typed
    QTest::addColumn<QString>("sizeTyped");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strikeout");
    QTest::addColumn<QString>("color");
    QTest::addColumn<FontChoice>("expected");

    // The dialog lists each family once, Chinese names first (FontFamilies).
    const QStringList families = ui::FontFamilies::names();
    // The rows below take the first, middle and last family, which an empty list does not have.
    QVERIFY(!families.isEmpty());
    const QString first = families.first();
    const QString last = families.last();
    QTest::newRow("bold italic, typed size, both effects, red")
        << 0 << u"粗偏斜体"_qs << QString() << u"10.5"_qs << true << true << u"红色"_qs
        << FontChoice {first, 10.5, true, true, true, true, QColor(255, 0, 0)};
    // Takes the last family, and a size picked by its Chinese name: 小四 must come out as 12 points.
    QTest::newRow("italic, Chinese size, underline, navy")
        << int(families.size() - 1) << u"倾斜"_qs << u"小四"_qs << QString() << true << false
        << u"藏青色"_qs << FontChoice {last, 12, false, true, true, false, QColor(0, 0, 128)};
    QTest::newRow("bold, listed points, strike-out, black")
        << 0 << u"粗体"_qs << u"72"_qs << QString() << false << true << u"黑色"_qs
        << FontChoice {first, 72, true, false, false, true, QColor(0, 0, 0)};
    QTest::newRow("regular, typed points, no effects, white")
        << int(families.size() / 2) << u"常规"_qs << QString() << u"9"_qs << false << false
        << u"白色"_qs << FontChoice {families.at(families.size() / 2),
                                     9,
                                     false,
                                     false,
                                     false,
                                     false,
                                     QColor(255, 255, 255)};
}

void tst_FontDialog::picksEverything()
{
    QFETCH(int, familyRow);
    QFETCH(QString, style);
    QFETCH(QString, sizeClicked);
    QFETCH(QString, sizeTyped);
    QFETCH(bool, underline);
    QFETCH(bool, strikeout);
    QFETCH(QString, color);
    QFETCH(FontChoice, expected);

    FontDialog dialog;
    dialog.setOptions(kAllOptions);
    dialog.setChoice(kInitial);
    dialog.open();
    // Clicks are aimed by position, so the window has to be on screen and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy accepted(&dialog, &QDialog::accepted);

    // Clicks the row by the text it shows, then expects the name FontFamilies gives for that
    // index, so the list and FontFamilies must keep the same order.
    clickItem(dialog.familyList(), dialog.familyList()->item(familyRow)->text());
    QCOMPARE(dialog.familyEdit()->text(), expected.name);
    clickItem(dialog.styleList(), style);
    if (!sizeClicked.isEmpty())
        clickItem(dialog.sizeList(), sizeClicked);
    else
        typeInto(dialog.sizeEdit(), sizeTyped);
    // A click toggles the box, so it is made only where the present state differs from the wanted
    // one.
    if (dialog.underlineBox()->isChecked() != underline)
        tick(dialog.underlineBox());
    if (dialog.strikeOutBox()->isChecked() != strikeout)
        tick(dialog.strikeOutBox());
    // A colour name missing from the box would give index -1, which selects nothing, and the
    // colour comparison below would then fail.
    dialog.colorBox()->setCurrentIndex(dialog.colorBox()->findText(color));

    // The sample shows the choice before it is taken.
    const QFont sample = dialog.sample()->font();
    QCOMPARE(sample.bold(), expected.bold);
    QCOMPARE(sample.italic(), expected.italic);
    QCOMPARE(sample.underline(), expected.underline);
    QCOMPARE(sample.strikeOut(), expected.strikeout);
    // Compared as a floating-point size, since a whole number could not hold 10.5.
    QCOMPARE(sample.pointSizeF(), expected.size);
    QCOMPARE(dialog.sample()->palette().color(QPalette::WindowText), expected.color);

    QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(dialog.choice(), expected);
}

void tst_FontDialog::withoutEffects()
{
    // Underline, strike-out and a green colour are set although the dialog will not show them; the
    // final comparison requires them to come back unchanged.
    const FontChoice given {u"宋体"_qs, 14, false, false, true, true, QColor(0, 128, 0)};
    FontDialog dialog;
    dialog.setOptions(ui::FontDialogOption::ScreenFonts | ui::FontDialogOption::PrinterFonts);
    dialog.setChoice(given);
    dialog.open();
    QVERIFY(!dialog.effectsBox()->isVisible());
    clickItem(dialog.styleList(), u"粗体"_qs);
    FontChoice expected = given;
    // Bold is the only difference allowed, being the only thing clicked.
    expected.bold = true;
    QCOMPARE(dialog.choice(), expected);
}

void tst_FontDialog::cancelled()
{
    FontDialog dialog;
    dialog.setOptions(kAllOptions);
    dialog.setChoice(kInitial);
    dialog.open();
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QCOMPARE(rejected.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_FontDialog::sizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("points");

    // Each value is wrapped in an optional because the data stream checks that its type is exactly
    // that of the column.
    QTest::newRow("points") << u"12"_qs << std::optional(12.0);
    QTest::newRow("half points") << u"10.5"_qs << std::optional(10.5);
    QTest::newRow("spaces") << u" 9 "_qs << std::optional(9.0);
    // Named sizes stand for fixed point values: 五号 is 10.5, 初号 42 and 八号 5, so the names do not
    // rise with the numbers.
    QTest::newRow("五号") << u"五号"_qs << std::optional(10.5);
    QTest::newRow("初号") << u"初号"_qs << std::optional(42.0);
    QTest::newRow("八号") << u"八号"_qs << std::optional(5.0);
    // Both limits are themselves valid: 1 and 1638 are accepted, 0 and 1639 are not.
    QTest::newRow("smallest") << u"1"_qs << std::optional(1.0);
    QTest::newRow("largest") << u"1638"_qs << std::optional(1638.0);
    QTest::newRow("zero") << u"0"_qs << std::optional<double>();
    QTest::newRow("negative") << u"-3"_qs << std::optional<double>();
    QTest::newRow("too large") << u"1639"_qs << std::optional<double>();
    QTest::newRow("words") << u"大"_qs << std::optional<double>();
    QTest::newRow("empty") << QString() << std::optional<double>();
}

void tst_FontDialog::sizes()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, points);
    // Called on the class, so no dialog has to be built for it.
    QCOMPARE(FontDialog::parseSize(text), points);
}

void tst_FontDialog::okNeedsFamilyAndSize_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("ok");

    QTest::newRow("both") << u"Sans"_qs << u"12"_qs << true;
    // Typing the empty string clears the field, which is how the rows without a family or size
    // come about.
    QTest::newRow("no family") << QString() << u"12"_qs << false;
    QTest::newRow("no size") << u"Sans"_qs << QString() << false;
    QTest::newRow("bad size") << u"Sans"_qs << u"abc"_qs << false;
}

void tst_FontDialog::okNeedsFamilyAndSize()
{
    QFETCH(QString, family);
    QFETCH(QString, size);
    QFETCH(bool, ok);

    FontDialog dialog;
    dialog.setChoice(kInitial);
    dialog.open();
    typeInto(dialog.familyEdit(), family);
    typeInto(dialog.sizeEdit(), size);
    // The button is to follow the typed text directly; nothing is pressed or confirmed in between.
    QCOMPARE(dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled(), ok);
}

void tst_FontDialog::startsFromTheGivenChoice()
{
    // Chosen so that hardly anything is a default: an unknown family, a half-point size, two of
    // the four flags and a colour of its own.
    const FontChoice given {u"NoSuchFamily"_qs,      10.5, true, false, true, false,
                            QColor(0x12, 0x34, 0x56)};
    FontDialog dialog;
    dialog.setOptions(kAllOptions);
    dialog.setChoice(given);
    // A family that is not installed and a colour outside the basic ones are kept as given.
    QCOMPARE(dialog.familyEdit()->text(), given.name);
    QCOMPARE(dialog.styleList()->currentItem()->text(), u"粗体"_qs);
    QCOMPARE(dialog.sizeEdit()->text(), u"10.5"_qs);
    QVERIFY(dialog.underlineBox()->isChecked());
    QVERIFY(!dialog.strikeOutBox()->isChecked());
    // Reading the choice straight back must lose nothing, even though the dialog was not opened
    // and no list offers this family.
    QCOMPARE(dialog.choice(), given);
}

void tst_FontDialog::realProviderShowsIt()
{
    // No provider installed: the real one shows this dialog, modally.
    std::optional<FontChoice> answer;
    // Queued before the call below, because that call does not return until the dialog closes. The
    // timer fires in the dialog's own event loop, when it is the active modal widget.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<FontDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Asks for visibility relative to the dialog, so the answer concerns the group itself and
        // not whether the window is shown yet.
        QVERIFY(dialog->effectsBox()->isVisibleTo(dialog));
        tick(dialog->underlineBox());
        QTest::mouseClick(dialog->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    answer = ui::Dialogs::instance().chooseFont(nullptr, kInitial, kAllOptions);
    QVERIFY(answer);
    FontChoice expected = kInitial;
    // Only the underline was ticked, so all else must equal the choice passed in.
    expected.underline = true;
    QCOMPARE(*answer, expected);

    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<FontDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // Rejecting must give no choice at all, not the initial one, so that a caller can tell a
    // cancel from an unchanged OK.
    QCOMPARE(ui::Dialogs::instance().chooseFont(nullptr, kInitial, kAllOptions), std::nullopt);
}

// Opened with the design's 宋体, which Linux lacks, the list shows the face
// drawn for it, once, under one name; the choice stays 宋体 until another
// family is picked.
void tst_FontDialog::designFaceShowsItsStandIn()
{
    ui::setUpApplication(*qApp);
    FontDialog dialog;
    dialog.setOptions(kAllOptions);
    dialog.setChoice(kInitial);
    QListWidget *list = dialog.familyList();
    QVERIFY(list->currentItem());
    QCOMPARE(list->currentItem()->text(), u"Noto Serif CJK SC"_qs);
    // MatchFixedString ignores case, so a second entry that differs only in its capitals would be
    // counted as well.
    QCOMPARE(list->findItems(u"Noto Serif CJK SC"_qs, Qt::MatchFixedString).size(), 1);
    // The list and the edit field differ here on purpose of the choice: the list marks the face
    // that is drawn, while the edit and the choice keep the name that was given.
    QCOMPARE(dialog.familyEdit()->text(), u"宋体"_qs);
    QCOMPARE(dialog.choice().name, u"宋体"_qs);
    for (int row = 0; row < list->count(); ++row)
        QVERIFY2(!list->item(row)->text().contains(u" ["_qs), qPrintable(list->item(row)->text()));
}

QTEST_MAIN(tst_FontDialog)
#include "tst_FontDialog.moc"
