/*
 * Checks the main window in two ways: its layout against the design's figures, and its commands
 * against a fake speech platform that logs what it is asked to do. Each test makes its own
 * fixture, and so its own window and fake voice. The command tests bring the window into a state
 * with the voice's start event and button clicks, then compare the logged calls, captions and
 * enabled buttons. The closing tests run the application's event loop and expect it to end with
 * code 0.
 */
#include "ClsSpVoice.h"
#include "CommonDialog.h"
#include "MainWindowFixture.h"
#include "RichTextBox.h"
#include "Skin.h"
#include "Twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>

using testsupport::MainWindowFixture;

namespace {

// A widget of another type gives an empty string, which is what the rows for picTab and RTextC
// expect.
QString captionOf(const QWidget *w)
{
    if (auto *button = qobject_cast<const QPushButton *>(w))
        return button->text();
    if (auto *frame = qobject_cast<const QGroupBox *>(w))
        return frame->title();
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    return QString();
}

// Widget children of a parent, topmost first.
QStringList stackingOf(const QWidget *parent)
{
    // Qt keeps sibling widgets in children() from the bottom of the stack to the top, so
    // prepending turns the order round. Children that are not widgets are passed over.
    QStringList names;
    for (QObject *child : parent->children()) {
        if (child->isWidgetType())
            names.prepend(child->objectName());
    }
    return names;
}

} // namespace

// The main window as designed, and its reading commands against the fake platform.
class tst_Form1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controls_data();
    void controls();
    void window();
    void stacking();
    void tabOrderAndInitialFocus();
    void designSettings();
    void handlers_data();
    void handlers();
    void readAfterEditingSpeaksTheNewText();
    void readWhilePausedStartsAgainUnpaused();
    void resetWhileReading();
    void failedSpeechIsTold();
    void exitCloses();
    void closeBoxCloses();
};

void tst_Form1::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("enabled");

    const QString song = u"宋体"_qs;
    // The row's name is also the object name the test looks up. Most rows take the defaults of 9
    // points and enabled; the rectangle is x, y, width and height, measured from the parent.
    const auto row = [&](const char *name, const char *parent, QRect twips, const QString &caption,
                         int points = 9, bool enabled = true) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << twips
                            << caption << song << points << enabled;
    };
    row("Command4", "Form1", {11460, 360, 795, 495}, u"转WAV"_qs);
    // Command3 and Command2 start out disabled, since nothing is being read yet.
    row("Command3", "Form1", {10560, 360, 795, 495}, u"暂停"_qs, 9, false);
    row("Command2", "Form1", {9660, 360, 795, 495}, u"停止"_qs, 9, false);
    row("Command1", "Form1", {8760, 360, 795, 495}, u"朗读"_qs);
    row("picTab", "Form1", {60, 1080, 13140, 7635}, QString());
    row("RTextC", "picTab", {180, 240, 12840, 6915}, QString(), 12);
    row("Frame2", "picTab", {105, 0, 13035, 7275}, u"文字内容："_qs);
    row("Label1", "picTab", {480, 7380, 5535, 375}, u"<<<  欢迎使用岚竹听书2.0 ......"_qs);
    row("cmdSetup", "Form1", {300, 240, 1035, 615}, u"设置"_qs);
    row("cmdImport", "Form1", {1440, 240, 1095, 615}, u"导入文本"_qs);
    row("cmdExport", "Form1", {2640, 240, 1095, 615}, u"输出文本"_qs);
    row("cmdAbout", "Form1", {3840, 240, 1095, 615}, u"重置清空"_qs);
    row("cmdExit", "Form1", {5040, 240, 1155, 615}, u"退出"_qs);
}

void tst_Form1::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    MainWindowFixture f;
    // The search goes through the whole tree, so the parent column is what pins the control to its
    // container.
    QWidget *control = f.window->findChild<QWidget *>(name);
    QVERIFY(control);
    QTEST(control->parentWidget()->objectName(), "parent");
    // 1440 twips to the logical inch.
    const double dpi = control->logicalDpiX();
    // At 96 dpi a pixel is 15 twips, so a width of 795 gives 53. At 120 dpi it is 12, and 795
    // gives 66.25, rounded to 66. Position and size are rounded separately, so a right edge can
    // differ by a pixel from its own twips rounded.
    const auto px = [dpi](int t) {
        return int(qRound64(t * dpi / 1440.0));
    };
    QCOMPARE(control->geometry(),
             QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
    QTEST(captionOf(control), "caption");
    QTEST(control->isEnabled(), "enabled");
    // The text box tells its font through its own properties. FontSize is cut to a whole number to
    // match the int column.
    if (name == u"RTextC") {
        auto *box = static_cast<ui::RichTextBox *>(control);
        QTEST(box->FontName(), "family");
        QTEST(int(box->FontSize()), "points");
        QCOMPARE(box->Text(), QString());
    } else {
        QTEST(control->font().family(), "family");
        QTEST(control->font().pointSize(), "points");
    }
}

void tst_Form1::window()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    Form1 &w = *f.window;
    QCOMPARE(w.windowTitle(), u"<< 岚竹听书2.0>>"_qs);
    // The size without the window frame: at 96 dpi, 13230 by 8760 twips is 882 by 584 pixels.
    const QSize client(ui::twipsToPixels(13230, &w), ui::twipsToPixels(8760, &w));
    QCOMPARE(w.size(), client);
    // Minimum and maximum equal to the size mean that the user cannot resize the window.
    QCOMPARE(w.minimumSize(), client);
    QCOMPARE(w.maximumSize(), client);
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!w.windowIcon().isNull());
    const QRect screen = w.screen()->availableGeometry();
    // Centred give or take the window frame.
    QVERIFY(qAbs(w.frameGeometry().center().x() - screen.center().x()) <= 4);
    QVERIFY(qAbs(w.frameGeometry().center().y() - screen.center().y()) <= 4);
    // The window's own font is not the one the controls test expects on its children, so the
    // children must not simply inherit it.
    QCOMPARE(w.font().family(), u"楷体"_qs);
    QCOMPARE(w.font().pointSize(), 9);
    QCOMPARE(w.Label1->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    // Without a fill of its own the label lets the ground of picTab show through.
    QVERIFY(!w.Label1->autoFillBackground());
    QVERIFY(!w.RTextC->editor()->isReadOnly());
}

void tst_Form1::stacking()
{
    MainWindowFixture f;
    // The whole list is compared, so a widget added directly to the window has to be added here
    // too.
    QCOMPARE(stackingOf(f.window.get()),
             (QStringList {u"Command4"_qs, u"Command3"_qs, u"Command2"_qs, u"Command1"_qs,
                           u"picTab"_qs, u"cmdSetup"_qs, u"cmdImport"_qs, u"cmdExport"_qs,
                           u"cmdAbout"_qs, u"cmdExit"_qs}));
    QCOMPARE(stackingOf(f.window->picTab),
             (QStringList {u"RTextC"_qs, u"Frame2"_qs, u"Label1"_qs}));
    // The frame is drawn around the text area, not over it: a click inside goes to the text.
    const QPoint inside = f.window->RTextC->geometry().center();
    QCOMPARE(MainWindowFixture::controlName(f.window->picTab->childAt(inside)), u"RTextC"_qs);
}

void tst_Form1::tabOrderAndInitialFocus()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    // Focus comes only once the window is active, which may be after show returns, so this waits
    // for it.
    QTRY_COMPARE(MainWindowFixture::controlName(QApplication::focusWidget()), u"cmdExit"_qs);
    QStringList order;
    // The focus chain is a ring through all the window's widgets, so the walk ends where it began.
    // Widgets that Tab does not reach are skipped, and neighbours with the same control name, such
    // as parts of one control, are listed once.
    QWidget *w = f.window->cmdExit;
    do {
        const QString name = MainWindowFixture::controlName(w);
        if ((w->focusPolicy() & Qt::TabFocus) && (order.isEmpty() || order.last() != name))
            order << name;
        w = w->nextInFocusChain();
    } while (w != f.window->cmdExit);
    QCOMPARE(order,
             (QStringList {u"cmdExit"_qs, u"cmdAbout"_qs, u"cmdExport"_qs, u"cmdImport"_qs,
                           u"cmdSetup"_qs, u"RTextC"_qs, u"Command1"_qs, u"Command2"_qs,
                           u"Command3"_qs, u"Command4"_qs}));
    // A real key press shows that Tab follows the chain just read.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(MainWindowFixture::controlName(QApplication::focusWidget()), u"cmdAbout"_qs);
}

void tst_Form1::designSettings()
{
    MainWindowFixture f;
    const QString text = u"文本文件(*.txt)|*.txt|所有文件(*.*)|*.*"_qs;
    // A filter is a row of caption and pattern pairs parted by bars; this one holds two pairs.
    QCOMPARE(f.window->CDOpen->Filter, text);
    QCOMPARE(f.window->CDSave->Filter, text);
    QCOMPARE(f.window->WAVSave->Filter, u"音频文件(*.wav)|*.wav|所有文件(*.*)|*.*"_qs);
    // The load handler put on the skin that lies beside the program.
    QVERIFY(f.window->findChild<ui::Skin *>(u"Skin1"_qs));
    QVERIFY(!f.window->styleSheet().isEmpty());
    // The wrapper was made by the load handler, which created one voice.
    QCOMPARE(f.platform.voices.size(), 1);
    // Both calls must return the same object, and the count after them shows that asking for it
    // made no second voice.
    QCOMPARE(&f.window->MSpVoice(), &f.window->MSpVoice());
    QCOMPARE(f.platform.voices.size(), 1);
}

// Each handler's calls and focus moves, in order, from a given state.
void tst_Form1::handlers_data()
{
    QTest::addColumn<QString>("before"); // "idle", "speaking" or "paused"
    QTest::addColumn<QString>("button");
    // Voice calls and focus moves share one list, so their order relative to each other is checked
    // as well.
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("speechButtonsEnabled");

    const QString text = u"学而时习之\r\n不亦说乎 ABC 123"_qs;
    const QString speak = u"Speak(1):"_qs + text;
    // Reading first logs the same Resume and empty Speak(2) that stopping does, and then speaks
    // the text. Command2 and Command3 are off right after the click, because they come on when the
    // voice reports its start, not when it is asked to speak.
    QTest::newRow("read") << u"idle"_qs << u"Command1"_qs
                          << QStringList {u"Resume"_qs, u"Speak(2):"_qs, u"focus:RTextC"_qs, speak}
                          << u"暂停"_qs << false;
    // The log is the same as from idle: a second click does not continue the reading but begins it
    // again.
    QTest::newRow("read twice restarts")
        << u"speaking"_qs << u"Command1"_qs
        << QStringList {u"Resume"_qs, u"Speak(2):"_qs, u"focus:RTextC"_qs, speak} << u"暂停"_qs
        << false;
    QTest::newRow("stop") << u"speaking"_qs << u"Command2"_qs
                          << QStringList {u"focus:Command1"_qs, u"Resume"_qs, u"Speak(2):"_qs}
                          << u"暂停"_qs << false;
    // Stopping also turns the caption back from 恢复 to 暂停, so the next reading does not begin with
    // the wrong one.
    QTest::newRow("stop while paused")
        << u"paused"_qs << u"Command2"_qs
        << QStringList {u"focus:Command1"_qs, u"Resume"_qs, u"Speak(2):"_qs} << u"暂停"_qs << false;
    // The caption names what the next click will do, so it reads 恢复 while paused. Both buttons
    // stay enabled, as the reading can still be resumed or stopped.
    QTest::newRow("pause") << u"speaking"_qs << u"Command3"_qs
                           << QStringList {u"focus:RTextC"_qs, u"Pause"_qs} << u"恢复"_qs << true;
    QTest::newRow("resume") << u"paused"_qs << u"Command3"_qs
                            << QStringList {u"focus:RTextC"_qs, u"Resume"_qs} << u"暂停"_qs << true;
    // The log matches that of stop; resetWhileReading checks that the text is cleared as well.
    QTest::newRow("reset") << u"speaking"_qs << u"cmdAbout"_qs
                           << QStringList {u"focus:Command1"_qs, u"Resume"_qs, u"Speak(2):"_qs}
                           << u"暂停"_qs << false;
}

void tst_Form1::handlers()
{
    QFETCH(QString, before);
    QFETCH(QString, button);
    MainWindowFixture f;
    QVERIFY(f.show());
    Form1 &w = *f.window;
    w.RTextC->SetText(u"学而时习之\r\n不亦说乎 ABC 123"_qs);
    // The start event alone brings the window into its speaking state, without a click on
    // Command1.
    if (before != u"idle")
        f.voice().emitStart();
    // This has to follow the start event: click() does nothing on a disabled button, and Command3
    // is disabled until then.
    if (before == u"paused")
        w.Command3->click();
    // No row expects focus on cmdExit, so each handler's move is a real change and gets logged.
    // The log is cleared last, which leaves the set-up out of the comparison.
    w.cmdExit->setFocus();
    f.platform.log.clear();

    // click() runs the handler without the mouse's own focus change.
    w.findChild<QPushButton *>(button)->click();
    QTEST(f.platform.log, "log");
    QTEST(w.Command3->text(), "caption");
    QTEST(w.Command2->isEnabled(), "speechButtonsEnabled");
    QTEST(w.Command3->isEnabled(), "speechButtonsEnabled");
    QVERIFY(w.Command1->isEnabled());
}

void tst_Form1::readAfterEditingSpeaksTheNewText()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    Form1 &w = *f.window;
    w.RTextC->SetFocus();
    // The keys go to the inner editor, as typing would, and not through SetText. The Return typed
    // next is spoken as a carriage return and line feed.
    QTest::keyClicks(w.RTextC->editor(), u"abc"_qs);
    QTest::keyClick(w.RTextC->editor(), Qt::Key_Return);
    QTest::keyClicks(w.RTextC->editor(), u"de"_qs);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    QCOMPARE(f.voice().lastText(), u"abc\r\nde"_qs);
    // A real mouse click may take the focus to the button, so the handler has to bring it back to
    // the text.
    QVERIFY(w.RTextC->editor()->hasFocus());
}

void tst_Form1::readWhilePausedStartsAgainUnpaused()
{
    using Event = speech::fake::FakeVoice::Event;
    MainWindowFixture f;
    QVERIFY(f.show());
    Form1 &w = *f.window;
    w.RTextC->SetText(u"一二三"_qs);
    // Two words, each a position and a length: the characters at 0 and 1.
    f.voice().setScript({{Event::Word, 0, 1}, {Event::Word, 1, 1}});
    w.Command1->click();
    // The stream starts and is paused before its first word.
    f.voice().emitStart();
    w.Command3->click();
    QVERIFY(f.voice().paused());
    QCOMPARE(w.Command3->text(), u"恢复"_qs);

    w.Command1->click();
    QVERIFY(!f.voice().paused());
    // Position 1 is reached only with the second word, so the new reading did run on and the
    // earlier pause did not hold it.
    QTRY_COMPARE(w.RTextC->SelStart(), 1);
    // The end of the script switches the buttons off, so this waits until the reading is over.
    QTRY_VERIFY(!w.Command2->isEnabled());
    QCOMPARE(w.Command3->text(), u"暂停"_qs);
}

void tst_Form1::resetWhileReading()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    Form1 &w = *f.window;
    w.RTextC->SetText(u"很长的一段文字"_qs);
    w.Command1->click();
    // The click only asks for speech; Command2 comes on with this event.
    f.voice().emitStart();
    QVERIFY(w.Command2->isEnabled());
    w.cmdAbout->click();
    QCOMPARE(w.RTextC->Text(), QString());
    QVERIFY(!f.voice().speaking());
    QVERIFY(!w.Command2->isEnabled());
    QVERIFY(!w.Command3->isEnabled());
    QCOMPARE(w.Command3->text(), u"暂停"_qs);
}

void tst_Form1::failedSpeechIsTold()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    f.window->RTextC->SetText(u"文字"_qs);
    // Set before the click, as it applies to the next attempt to speak.
    f.voice().failNextSpeak({speech::ErrorReason::Playback, u"没有可用的音频输出。"_qs});
    f.window->Command1->click();
    QCOMPARE(f.dialogs.messages.size(), 1);
    // The voice's own wording reaches the user unchanged, in a single message, and the text to be
    // read is kept.
    QCOMPARE(f.dialogs.messages.first().text, u"没有可用的音频输出。"_qs);
    QCOMPARE(f.dialogs.messages.first().title, u"岚竹提示："_qs);
    QCOMPARE(f.window->RTextC->Text(), u"文字"_qs);
}

// Runs the application's event loop, as the program's main does, until it
// quits; fails after the time-out, with exit code 1.
static int runUntilQuit(const std::function<void()> &action)
{
    // Queued, so that the action runs inside exec(). Closing the window before the loop runs would
    // leave nothing to end it but the guard.
    QTimer::singleShot(0, qApp, action);
    // A local timer, gone when the function returns, so a late time-out cannot end a later loop.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(20000);
    return QCoreApplication::exec();
}

void tst_Form1::exitCloses()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    // Made before the loop starts, so that it sees the signal. A count of 1 means the last window
    // was closed once, not twice.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QCOMPARE(runUntilQuit([&] { QTest::mouseClick(f.window->cmdExit, Qt::LeftButton); }), 0);
    QVERIFY(!f.window->isVisible());
    QCOMPARE(lastClosed.size(), 1);
}

void tst_Form1::closeBoxCloses()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    // Closing through the window handle takes the path of a close request and not the click
    // handler of cmdExit; both must end the loop alike.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    // What the window manager does for the close box.
    QCOMPARE(runUntilQuit([&] { f.window->windowHandle()->close(); }), 0);
    QVERIFY(!f.window->isVisible());
    QCOMPARE(lastClosed.size(), 1);
}

// QTEST_MAIN makes the QApplication and runs the tests without entering its event loop, which
// leaves exec() to runUntilQuit.
QTEST_MAIN(tst_Form1)
#include "tst_Form1.moc"
