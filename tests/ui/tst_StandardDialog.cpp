/*
 * Drives the file, font and message dialogs without a user: FakeDialogs hands out prepared answers
 * and records what it was asked to show. A test queues its answers, calls StandardDialog or
 * showMessage, then checks the result, the fields of the dialog and the recorded requests. The
 * last test uses no fake and lets a timer read and close the real message box.
 */
#include "Dialogs.h"
#include "FakeDialogs.h"
#include "StandardDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {
const ui::FontDialogOptions kAllOptions = ui::FontDialogOption::ScreenFonts
    | ui::FontDialogOption::PrinterFonts | ui::FontDialogOption::Effects;
}

using testsupport::FakeDialogs;
using ui::StandardDialog;

// The file and font dialogs and the message box, through the replaceable provider.
class tst_StandardDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qtFilter_data();
    void qtFilter();
    void fileDialogs_data();
    void fileDialogs();
    void fileNameKeptForTheNextShowing();
    void fontDialog_data();
    void fontDialog();
    void messageBox();
    void realMessageBoxIsInformationWithOneOk();
};

void tst_StandardDialog::qtFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    // The input alternates description and pattern, split by a bar. Patterns already in the
    // description are not added again, *.* becomes *, and the entries are joined with two
    // semicolons.
    QTest::newRow("text files") << u"文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"_qs
                                << u"文本文件(*.txt);;所有文件(*)"_qs;
    QTest::newRow("wav files") << u"音频文件(*.wav)|*.wav|所有文件(*.*)|*.*"_qs
                               << u"音频文件(*.wav);;所有文件(*)"_qs;
    // The description names no pattern, so the patterns are appended in brackets, with the
    // semicolon between them turned into a space.
    QTest::newRow("no patterns in the description")
        << u"Text|*.txt;*.log"_qs << u"Text(*.txt *.log)"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void tst_StandardDialog::qtFilter()
{
    QFETCH(QString, filter);
    QTEST(StandardDialog::toQtFilter(filter), "qt");
}

void tst_StandardDialog::fileDialogs_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("cancelError");
    // An empty optional stands for a dialog the user cancelled.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("fileName");

    const std::optional<QString> chosen = u"/tmp/文本.txt"_qs;
    // Four cases each for open and save, eight rows in all. A cancelled dialog returns false only
    // with cancelError set; without it the result is true and the empty file name is the only
    // sign.
    for (const bool save : {false, true}) {
        const char *kind = save ? "save" : "open";
        QTest::addRow("%s chosen", kind) << save << false << chosen << true << *chosen;
        QTest::addRow("%s cancelled", kind)
            << save << false << std::optional<QString>() << true << QString();
        QTest::addRow("%s cancelled with CancelError", kind)
            << save << true << std::optional<QString>() << false << QString();
        QTest::addRow("%s chosen with CancelError", kind)
            << save << true << chosen << true << *chosen;
    }
}

void tst_StandardDialog::fileDialogs()
{
    QFETCH(bool, save);
    QFETCH(std::optional<QString>, answer);
    FakeDialogs dialogs;
    QWidget owner;
    StandardDialog dialog(&owner);
    dialog.filter = u"文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"_qs;
    QFETCH(bool, cancelError);
    dialog.cancelError = cancelError;
    (save ? dialogs.saveAnswers : dialogs.openAnswers) << answer;
    QTEST(save ? dialog.showSave() : dialog.showOpen(), "result");
    QTEST(dialog.fileName, "fileName");
    // One entry means the dialog was shown once, with the filter already in Qt's form.
    QCOMPARE(dialogs.filters, QStringList {u"文本文件(*.txt);;所有文件(*)"_qs});
}

void tst_StandardDialog::fileNameKeptForTheNextShowing()
{
    FakeDialogs dialogs;
    StandardDialog dialog(nullptr);
    // The answers are used up in order, one for each showing: a name, a cancel, another name.
    dialogs.saveAnswers << u"/tmp/a.txt"_qs << std::nullopt << u"/tmp/b.txt"_qs;
    QVERIFY(dialog.showSave());
    QVERIFY(dialog.showSave()); // cancelled: the name is emptied, the folder remembered
    QCOMPARE(dialog.fileName, QString());
    QVERIFY(dialog.showSave());
    // The third showing starts from a.txt although the cancel emptied fileName, so the starting
    // path is remembered apart from that field.
    QCOMPARE(dialogs.initialPaths, (QStringList {QString(), u"/tmp/a.txt"_qs, u"/tmp/a.txt"_qs}));
    QCOMPARE(dialog.fileName, u"/tmp/b.txt"_qs);
}

void tst_StandardDialog::fontDialog_data()
{
    QTest::addColumn<bool>("cancelError");
    QTest::addColumn<std::optional<ui::FontChoice>>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<quint32>("color");

    const ui::FontChoice kai {u"楷体"_qs, 15, true, false, true, false, QColor(0x12, 0x34, 0x56)};
    // The colour number holds red in its lowest byte: red 0x12, green 0x34 and blue 0x56 give
    // 0x00563412.
    QTest::newRow("chosen") << false << std::optional(kai) << true << u"楷体"_qs
                            << quint32(0x00563412);
    // Unlike the file name, which a cancel empties, the font name and colour stay as they were set
    // before the showing.
    QTest::newRow("cancelled keeps the settings")
        << false << std::optional<ui::FontChoice>() << true << u"宋体"_qs << quint32(0x000000ff);
    QTest::newRow("cancelled with CancelError")
        << true << std::optional<ui::FontChoice>() << false << u"宋体"_qs << quint32(0x000000ff);
}

void tst_StandardDialog::fontDialog()
{
    QFETCH(bool, cancelError);
    QFETCH(std::optional<ui::FontChoice>, answer);
    FakeDialogs dialogs;
    StandardDialog dialog(nullptr);
    dialog.cancelError = cancelError;
    dialog.fontOptions = kAllOptions;
    dialog.fontName = u"宋体"_qs;
    dialog.fontSize = 12;
    // Red in the lowest byte, so the dialog must open with QColor(255, 0, 0), as checked below.
    dialog.color = 0x000000ff;
    dialogs.fontAnswers << answer;
    QTEST(dialog.showFont(), "result");
    QTEST(dialog.fontName, "fontName");
    QTEST(dialog.color, "color");
    QCOMPARE(dialogs.fontOptions, QList<ui::FontDialogOptions>({kAllOptions}));
    QCOMPARE(dialogs.fontInitials.size(), 1);
    QCOMPARE(dialogs.fontInitials.first().name, u"宋体"_qs);
    QCOMPARE(dialogs.fontInitials.first().size, 12.0);
    QCOMPARE(dialogs.fontInitials.first().color, QColor(255, 0, 0));
    // Size and style are compared only when a font was chosen; 15 replaces the 12 set above.
    if (answer) {
        QCOMPARE(dialog.fontSize, 15.0);
        QVERIFY(dialog.fontBold && !dialog.fontItalic && dialog.fontUnderline);
    }
}

void tst_StandardDialog::messageBox()
{
    FakeDialogs dialogs;
    // The text comes before the title in the call, so the two checks below would catch a swap.
    ui::showMessage(nullptr, u"文本文件已经转存为WAV成功！"_qs, u"岚竹提示："_qs);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().title, u"岚竹提示："_qs);
    QCOMPARE(dialogs.messages.first().text, u"文本文件已经转存为WAV成功！"_qs);
}

// The real provider's box, closed by the test as soon as it is up.
void tst_StandardDialog::realMessageBoxIsInformationWithOneOk()
{
    // Starts as NoIcon, so the comparison at the end fails if no box was ever seen.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString title;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer may fire before the box is up; that tick does nothing and the next one tries
        // again.
        if (!box)
            return;
        icon = box->icon();
        title = box->windowTitle();
        // A button other than Ok is noted by its own text, so an extra one would make the list
        // differ.
        for (QAbstractButton *button : box->buttons())
            buttons << (box->standardButton(button) == QMessageBox::Ok ? u"Ok"_qs : button->text());
        // Closes the box, which lets the blocked showMessage call below return.
        box->accept();
    });
    // Has to start before showMessage, which blocks until the box is closed; the timer fires from
    // the event loop that the box runs meanwhile.
    poll.start(10);
    ui::showMessage(nullptr, u"文本文件已经转存为WAV成功！"_qs, u"岚竹提示："_qs);
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(buttons, QStringList {u"Ok"_qs});
    QCOMPARE(title, u"岚竹提示："_qs);
}

QTEST_MAIN(tst_StandardDialog)
#include "tst_StandardDialog.moc"
