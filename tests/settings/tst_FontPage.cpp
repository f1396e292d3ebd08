/*
 * Clicks the buttons of the display-font page and checks what the preview shows, what the font
 * dialog is given and what reaches the main text area. The fixture's dialogs object replaces the
 * font dialog: a test fills fontAnswers before clicking, then reads back fontOptions and
 * fontInitials. Page state, choices and main text are turned into Preview values, so one
 * comparison covers font and colour together. The main text is set up before the dialog opens,
 * because the page takes its starting font from there.
 */
#include "SettingsFixture.h"

#include "FontPage.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

using ui::FontChoice;

// Test columns store their values as meta-types, so QFETCH needs these declarations; the list
// column in choose_data builds on the second one.
Q_DECLARE_METATYPE(FontChoice)
Q_DECLARE_METATYPE(std::optional<FontChoice>)

// The display-font page with the font dialog replaced: what a choice does to
// the preview, and what "确定" does to the main window's text area.
class tst_FontPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the slot with the suffix _data first, then calls the slot of the same name once
    // for each row, so the names must stay paired.
    void choose_data();
    void choose();
    void dialogStartsFromItsOwnSettings();
    void apply_data();
    void apply();
    void reopeningStartsFromTheDesign();
    void previewShowsTheTextsFont();
};

static const FontChoice kKai16Red {u"楷体"_qs, 16, true, false, false, false, QColor(255, 0, 0)};
// The only size here with a fraction: rounding to whole points on the way would no longer match
// 10.5.
static const FontChoice kHei10Underlined {u"黑体"_qs,       10.5, false, true, true, false,
                                          QColor(0, 0, 128)};
static const FontChoice kStruckOut {u"宋体"_qs, 20, true, true, false, true, QColor(0, 128, 0)};

struct Preview
{
    QString name;
    double size;
    bool bold, italic, underline, strikeout;
    QColor color;

    static Preview of(const settings::FontPage &page)
    {
        const QFont font = page.preview->font();
        return {font.family(),    font.pointSizeF(), font.bold(),        font.italic(),
                font.underline(), font.strikeOut(),  page.previewColor()};
    }
    // Writes false for strike-out whatever the choice says, so a preview that did strike out its
    // text would compare unequal.
    static Preview of(const FontChoice &c)
    {
        return {c.name, c.size, c.bold, c.italic, c.underline, false, c.color};
    }
    friend bool operator==(const Preview &, const Preview &) = default;
};

// QCOMPARE uses this overload to describe both sides of a mismatch: kKai16Red is printed as "楷体 16
// b1 i0 u0 s0 #ff0000". The test framework releases the returned buffer.
static char *toString(const Preview &p)
{
    return QTest::toString(QStringLiteral("%1 %2 b%3 i%4 u%5 s%6 %7")
                               .arg(p.name)
                               .arg(p.size)
                               .arg(p.bold)
                               .arg(p.italic)
                               .arg(p.underline)
                               .arg(p.strikeout)
                               .arg(p.color.name()));
}

void tst_FontPage::choose_data()
{
    // Each entry in answers is one click on the button, with nullopt for a cancelled dialog. An
    // empty shown stands for the look before the first click.
    QTest::addColumn<QList<std::optional<FontChoice>>>("answers");
    QTest::addColumn<std::optional<FontChoice>>("shown");

    using Answers = QList<std::optional<FontChoice>>;
    QTest::newRow("a choice") << Answers {kKai16Red} << std::optional(kKai16Red);
    QTest::newRow("underline") << Answers {kHei10Underlined} << std::optional(kHei10Underlined);
    // The preview never shows strike-out.
    QTest::newRow("strike-out ignored") << Answers {kStruckOut} << std::optional(kStruckOut);
    QTest::newRow("cancel") << Answers {std::nullopt} << std::optional<FontChoice>();
    QTest::newRow("choice, then cancel")
        << Answers {kKai16Red, std::nullopt} << std::optional(kKai16Red);
    QTest::newRow("two choices") << Answers {kKai16Red, kHei10Underlined}
                                 << std::optional(kHei10Underlined);
}

void tst_FontPage::choose()
{
    QFETCH(QList<std::optional<FontChoice>>, answers);
    QFETCH(std::optional<FontChoice>, shown);

    SettingsFixture f;
    SettingsDialog &d = f.open();
    const Preview design = Preview::of(*d.fontPage);
    f.dialogs.fontAnswers = answers;
    for (qsizetype i = 0; i < answers.size(); ++i)
        QTest::mouseClick(d.fontPage->chooseFontButton, Qt::LeftButton);

    // Comparing whole lists also proves that each click opened the dialog exactly once, cancelled
    // or not.
    QCOMPARE(f.dialogs.fontOptions,
             QList<ui::FontDialogOptions>(answers.size(),
                                          ui::FontDialogOption::ScreenFonts
                                              | ui::FontDialogOption::PrinterFonts
                                              | ui::FontDialogOption::Effects));
    QCOMPARE(Preview::of(*d.fontPage), shown ? Preview::of(*shown) : design);
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(d.isVisible());
}

void tst_FontPage::dialogStartsFromItsOwnSettings()
{
    SettingsFixture f;
    SettingsDialog &d = f.open();
    f.dialogs.fontAnswers = {kHei10Underlined, std::nullopt, std::nullopt};
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(d.fontPage->chooseFontButton, Qt::LeftButton);
    // Checked first because a failed QCOMPARE leaves the test, which keeps the at() calls below
    // within the list.
    QCOMPARE(f.dialogs.fontInitials.size(), 3);
    // The text's own font first (the window's 宋体 12), as the preview shows it.
    QCOMPARE(f.dialogs.fontInitials.at(0).name, u"宋体"_qs);
    QCOMPARE(f.dialogs.fontInitials.at(0).size, 12.0);
    // Then the last choice made in it; a cancel changes nothing.
    QCOMPARE(f.dialogs.fontInitials.at(1), kHei10Underlined);
    QCOMPARE(f.dialogs.fontInitials.at(2), kHei10Underlined);
}

void tst_FontPage::apply_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<std::optional<FontChoice>>("choice");

    // Six characters, so caret 6 lies just behind the last one and 3 in the middle.
    const QString text = u"一二三四五六"_qs;
    QTest::newRow("caret at the start") << text << 0 << std::optional(kKai16Red);
    QTest::newRow("caret in the middle") << text << 3 << std::optional(kKai16Red);
    QTest::newRow("caret at the end") << text << 6 << std::optional(kHei10Underlined);
    QTest::newRow("underline, middle") << text << 2 << std::optional(kHei10Underlined);
    QTest::newRow("nothing chosen") << text << 1 << std::optional<FontChoice>();
    QTest::newRow("empty text") << QString() << 0 << std::optional(kKai16Red);
}

void tst_FontPage::apply()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(std::optional<FontChoice>, choice);

    SettingsFixture f;
    f.mainText.setText(text);
    f.mainText.setSelectionStart(caret);
    SettingsDialog &d = f.open();
    if (choice) {
        f.dialogs.fontAnswers = {choice};
        QTest::mouseClick(d.fontPage->chooseFontButton, Qt::LeftButton);
    }
    const Preview preview = Preview::of(*d.fontPage);
    QTest::mouseClick(d.fontPage->applyButton, Qt::LeftButton);

    // Strike-out and colour are filled in to match the preview, so this comparison is about the
    // font alone; the colour has its own checks below.
    const Preview applied {f.mainText.fontName(),
                           f.mainText.fontSize(),
                           f.mainText.fontBold(),
                           f.mainText.fontItalic(),
                           f.mainText.fontUnderline(),
                           false,
                           preview.color};
    QCOMPARE(applied, preview);
    // With no choice made, applying hands the main text its own font back, still 宋体 12.
    if (!choice)
        QCOMPARE(applied, (Preview {u"宋体"_qs, 12, false, false, false, false, preview.color}));
    // The text itself is untouched, and the whole of it takes the colour:
    // what is there, and what comes (a file opened, a text typed anew).
    QCOMPARE(f.mainText.text(), text);
    QCOMPARE(f.mainText.textColor(), preview.color);
    QCOMPARE(f.mainText.editor()->palette().color(QPalette::Text), preview.color);
    f.mainText.setText(u"另一段文字"_qs);
    QCOMPARE(f.mainText.editor()->palette().color(QPalette::Text), preview.color);
    // The caret stays where the user left it: the view does not jump.
    QCOMPARE(f.mainText.selectionStart(), 0);
    // The new text has put the caret at 0, so text and caret are set again before a second click
    // on the button. In the row with caret 3, the position must still be 3 afterwards, with
    // nothing selected.
    f.mainText.setText(text);
    f.mainText.setSelectionStart(caret);
    QTest::mouseClick(d.fontPage->applyButton, Qt::LeftButton);
    QCOMPARE(f.mainText.selectionStart(), caret);
    QCOMPARE(f.mainText.selectionLength(), 0);
    QVERIFY(d.isVisible());
}

void tst_FontPage::reopeningStartsFromTheDesign()
{
    SettingsFixture f;
    SettingsDialog &d = f.open();
    const Preview design = Preview::of(*d.fontPage);
    f.dialogs.fontAnswers = {kKai16Red, std::nullopt};
    QTest::mouseClick(d.fontPage->chooseFontButton, Qt::LeftButton);
    // The reference d is used on after this call, so the test relies on the same dialog object
    // being shown again, with its page reset.
    f.reopen();
    QCOMPARE(Preview::of(*d.fontPage), design);
    QCOMPARE(d.fontPage->preview->text(), u"预览演示文字"_qs);
    QTest::mouseClick(d.fontPage->chooseFontButton, Qt::LeftButton);
    // Index 1 is the click after reopening; index 0 belongs to the one before it.
    QCOMPARE(f.dialogs.fontInitials.at(1).name, u"宋体"_qs);
    QCOMPARE(f.dialogs.fontInitials.at(1).size, 12.0);
}

// The font and colour kept from the last run, or applied before, are what the
// page shows when it opens, not the preview's first font.
void tst_FontPage::previewShowsTheTextsFont()
{
    SettingsFixture f;
    f.mainText.setFontName(u"AR PL UKai CN"_qs);
    f.mainText.setFontSize(20);
    f.mainText.setFontBold(true);
    f.mainText.setTextColor(QColor(128, 0, 0));
    SettingsDialog &d = f.open();
    QCOMPARE(Preview::of(*d.fontPage),
             (Preview {u"AR PL UKai CN"_qs, 20, true, false, false, false, QColor(128, 0, 0)}));
    // The answer is a cancel, as only the starting values handed to the dialog matter here.
    f.dialogs.fontAnswers = {std::nullopt};
    QTest::mouseClick(d.fontPage->chooseFontButton, Qt::LeftButton);
    QCOMPARE(f.dialogs.fontInitials.at(0).name, u"AR PL UKai CN"_qs);
    QCOMPARE(f.dialogs.fontInitials.at(0).color, QColor(128, 0, 0));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_FontPage)
#include "tst_FontPage.moc"
