/*
 * Builds the main window over a fake voice and fake dialogs and checks its layout, its focus order
 * and what its buttons do. Each test makes its own MainWindowFixture, so no state passes from one
 * to the next. A typical test fills the text area, clicks a button, then reads the result from the
 * widgets, the voice or the platform's log, which records voice calls and focus moves in one
 * sequence. The voice's stream starts when a test calls emitStart() or when a script set
 * beforehand is played, so a click on read alone does not enable the stop and pause buttons. The
 * two closing tests run the application's real event loop and check its exit code.
 */
#include "AnchoredLayout.h"
#include "MainWindowFixture.h"
#include "ReadingController.h"
#include "Skin.h"
#include "TextArea.h"
#include "WindowControls.h"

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

// Tries the three captioned widget classes in turn. None of them derives from another, so the
// order of the casts does not matter. Other widgets give an empty string, which is what the
// textPanel and textArea rows expect.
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
    QStringList names;
    // Qt keeps child widgets in stacking order with the bottom one first, so prepending turns the
    // list round to topmost first.
    for (QObject *child : parent->children()) {
        // children() also holds objects that are not widgets, which have no place in the stacking.
        if (child->isWidgetType())
            names.prepend(child->objectName());
    }
    return names;
}

} // namespace

// The main window as designed, and its reading commands against the fake platform.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here; a slot ending in _data is called
    // before its namesake to fill in the rows.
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
    void resetIsUndone_data();
    void resetIsUndone();
    void doubleClickSelectsAWord();
    void failedSpeechIsTold();
    void exitCloses();
    void closeBoxCloses();
};

// Rectangles are relative to the parent, not the window: textArea at 180, 240 inside textPanel at
// 60, 1080 lies at 240, 1320 in the window.
void tst_MainWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("enabled");

    const QString song = u"宋体"_qs;
    // The name serves twice, as the row's label and as the object name that controls() looks up.
    // The defaults suit most controls; the pause and stop buttons start disabled, and the text
    // area has 12 points.
    const auto row = [&](const char *name, const char *parent, QRect twips, const QString &caption,
                         int points = 9, bool enabled = true) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << twips
                            << caption << song << points << enabled;
    };
    row("exportAudioButton", "MainWindow", {11460, 360, 795, 495}, u"转WAV"_qs);
    row("pauseButton", "MainWindow", {10560, 360, 795, 495}, u"暂停"_qs, 9, false);
    row("stopButton", "MainWindow", {9660, 360, 795, 495}, u"停止"_qs, 9, false);
    row("readButton", "MainWindow", {8760, 360, 795, 495}, u"朗读"_qs);
    row("textPanel", "MainWindow", {60, 1080, 13140, 7635}, QString());
    row("textArea", "textPanel", {180, 240, 12840, 6915}, QString(), 12);
    row("textFrame", "textPanel", {105, 0, 13035, 7275}, u"文字内容："_qs);
    // As wide as the frame: the reading, its chapter and a notice fit beside each other.
    row("statusLabel", "textPanel", {480, 7380, 12540, 375}, u"<<<  欢迎使用岚竹听书2.0 ......"_qs);
    row("settingsButton", "MainWindow", {300, 240, 1035, 615}, u"设置"_qs);
    row("importButton", "MainWindow", {1440, 240, 1095, 615}, u"导入文本"_qs);
    row("exportButton", "MainWindow", {2640, 240, 1095, 615}, u"输出文本"_qs);
    row("resetButton", "MainWindow", {3840, 240, 1095, 615}, u"重置清空"_qs);
    row("exitButton", "MainWindow", {5040, 240, 1155, 615}, u"退出"_qs);
}

void tst_MainWindow::controls()
{
    // Only the columns needed as variables are fetched. QTEST reads the expected value itself from
    // the column it is given by name.
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    MainWindowFixture f;
    QWidget *control = f.window->findChild<QWidget *>(name);
    QVERIFY(control);
    QTEST(control->parentWidget()->objectName(), "parent");
    // 1440 twips to the logical inch.
    const double dpi = control->logicalDpiX();
    // At 96 dpi a twip is a fifteenth of a pixel, so 795 by 495 twips give 53 by 33 pixels. At 120
    // dpi 795 twips come to 66.25, rounded to 66.
    const auto px = [dpi](int t) {
        return int(qRound64(t * dpi / 1440.0));
    };
    // Position and size are rounded separately, so at some resolutions the right edge can differ
    // by a pixel from the rounded sum of the two.
    QCOMPARE(control->geometry(),
             QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
    QTEST(captionOf(control), "caption");
    QTEST(control->isEnabled(), "enabled");
    // The text area tells its font through its own methods, so those are compared rather than the
    // widget's font(). The static cast relies on this object name belonging to a ui::TextArea.
    if (name == u"textArea") {
        auto *box = static_cast<ui::TextArea *>(control);
        QTEST(box->fontName(), "family");
        QTEST(int(box->fontSize()), "points");
        QCOMPARE(box->text(), QString());
    } else {
        QTEST(control->font().family(), "family");
        QTEST(control->font().pointSize(), "points");
    }
}

void tst_MainWindow::window()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    MainWindow &w = *f.window;
    QCOMPARE(w.windowTitle(), u"<< 岚竹听书2.0>>"_qs);
    // Opens at its designed size (the test screen has room for it), and can be
    // made smaller or larger, up to maximised.
    const QSize client(ui::AnchoredLayout::toPixels(13230, &w),
                       ui::AnchoredLayout::toPixels(8760, &w));
    QCOMPARE(w.size(), client);
    // The minimum must be smaller in both directions, or the window could not shrink from its
    // opening size.
    QVERIFY(w.minimumWidth() < client.width() && w.minimumHeight() < client.height());
    // QWIDGETSIZE_MAX is Qt's default and means no upper limit.
    QCOMPARE(w.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const Qt::WindowFlags flags = w.windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!w.windowIcon().isNull());
    const QRect screen = w.screen()->availableGeometry();
    // Centred give or take the window frame.
    QVERIFY(qAbs(w.frameGeometry().center().x() - screen.center().x()) <= 4);
    QVERIFY(qAbs(w.frameGeometry().center().y() - screen.center().y()) <= 4);
    QCOMPARE(w.font().family(), u"楷体"_qs);
    QCOMPARE(w.font().pointSize(), 9);
    QCOMPARE(testsupport::controls(w).statusLabel->palette().color(QPalette::WindowText),
             QColor(0x80, 0x80, 0x80));
    // Without a fill of its own the label lets the background behind it show through.
    QVERIFY(!testsupport::controls(w).statusLabel->autoFillBackground());
    QVERIFY(!testsupport::controls(w).textArea->editor()->isReadOnly());
}

void tst_MainWindow::stacking()
{
    MainWindowFixture f;
    QCOMPARE(
        stackingOf(f.window.get()),
        (QStringList {u"exportAudioButton"_qs, u"pauseButton"_qs, u"stopButton"_qs,
                      u"readButton"_qs, u"textPanel"_qs, u"settingsButton"_qs, u"importButton"_qs,
                      u"exportButton"_qs, u"resetButton"_qs, u"exitButton"_qs}));
    // The rectangle of textFrame covers that of textArea, so textArea has to be above it to
    // receive clicks.
    QCOMPARE(stackingOf(testsupport::controls(*f.window).textPanel),
             (QStringList {u"textArea"_qs, u"textFrame"_qs, u"statusLabel"_qs}));
    // The frame is drawn around the text area, not over it: a click inside goes to the text.
    const QPoint inside = testsupport::controls(*f.window).textArea->geometry().center();
    // geometry() is in the parent's coordinates, which are the ones childAt() of textPanel takes.
    // childAt() can return a widget inside the control, hence the lookup through controlName().
    QCOMPARE(
        MainWindowFixture::controlName(testsupport::controls(*f.window).textPanel->childAt(inside)),
        u"textArea"_qs);
}

void tst_MainWindow::tabOrderAndInitialFocus()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    // Focus arrives only after the window system has activated the window, so the test waits for
    // it.
    QTRY_COMPARE(MainWindowFixture::controlName(QApplication::focusWidget()), u"exitButton"_qs);
    QStringList order;
    QWidget *w = testsupport::controls(*f.window).exitButton;
    // The focus chain is a ring. The walk starts and ends at the exit button, so the condition can
    // only be tested after the first step.
    do {
        const QString name = MainWindowFixture::controlName(w);
        // The chain also holds widgets that Tab passes over, and neighbouring widgets may belong
        // to one control; such a control is listed once.
        if ((w->focusPolicy() & Qt::TabFocus) && (order.isEmpty() || order.last() != name))
            order << name;
        w = w->nextInFocusChain();
    } while (w != testsupport::controls(*f.window).exitButton);
    QCOMPARE(
        order,
        (QStringList {u"exitButton"_qs, u"resetButton"_qs, u"exportButton"_qs, u"importButton"_qs,
                      u"settingsButton"_qs, u"textArea"_qs, u"readButton"_qs, u"stopButton"_qs,
                      u"pauseButton"_qs, u"exportAudioButton"_qs}));
    // One real key press confirms that Tab follows the chain just walked.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(MainWindowFixture::controlName(QApplication::focusWidget()), u"resetButton"_qs);
}

void tst_MainWindow::designSettings()
{
    MainWindowFixture f;
    // The load handler put on the skin that lies beside the program.
    QVERIFY(f.window->findChild<ui::Skin *>(u"skin"_qs));
    QVERIFY(!f.window->styleSheet().isEmpty());
    // The wrapper was made by the load handler, which created one voice.
    QCOMPARE(f.platform.voices.size(), 1);
    // Asking for the reading again must return the same controller and create no second voice, so
    // the count is checked once more.
    QCOMPARE(&f.window->reading(), &f.window->reading());
    QCOMPARE(f.platform.voices.size(), 1);
}

// Each handler's calls and focus moves, in order, from a given state.
void tst_MainWindow::handlers_data()
{
    QTest::addColumn<QString>("before"); // "idle", "speaking" or "paused"
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("speechButtonsEnabled");

    const QString text = u"学而时习之\r\n不亦说乎 ABC 123"_qs;
    const QString speak = u"say:"_qs + text;
    // Even from idle, reading first resumes and stops the voice, then moves the focus and speaks.
    // The buttons are still disabled afterwards because the voice has not yet reported its start.
    QTest::newRow("read") << u"idle"_qs << u"readButton"_qs
                          << QStringList {u"Resume"_qs, u"stop"_qs, u"focus:textArea"_qs, speak}
                          << u"暂停"_qs << false;
    // The stop ends the old stream, and the new one has not started yet, so the buttons are
    // disabled here too.
    QTest::newRow("read twice restarts")
        << u"speaking"_qs << u"readButton"_qs
        << QStringList {u"Resume"_qs, u"stop"_qs, u"focus:textArea"_qs, speak} << u"暂停"_qs
        << false;
    QTest::newRow("stop") << u"speaking"_qs << u"stopButton"_qs
                          << QStringList {u"focus:readButton"_qs, u"Resume"_qs, u"stop"_qs}
                          << u"暂停"_qs << false;
    // Stopping also ends the pause, so the caption goes back from 恢复 to 暂停.
    QTest::newRow("stop while paused")
        << u"paused"_qs << u"stopButton"_qs
        << QStringList {u"focus:readButton"_qs, u"Resume"_qs, u"stop"_qs} << u"暂停"_qs << false;
    QTest::newRow("pause") << u"speaking"_qs << u"pauseButton"_qs
                           << QStringList {u"focus:textArea"_qs, u"Pause"_qs} << u"恢复"_qs << true;
    QTest::newRow("resume") << u"paused"_qs << u"pauseButton"_qs
                            << QStringList {u"focus:textArea"_qs, u"Resume"_qs} << u"暂停"_qs
                            << true;
    // Reset makes the same calls and focus move as stop.
    QTest::newRow("reset") << u"speaking"_qs << u"resetButton"_qs
                           << QStringList {u"focus:readButton"_qs, u"Resume"_qs, u"stop"_qs}
                           << u"暂停"_qs << false;
}

void tst_MainWindow::handlers()
{
    QFETCH(QString, before);
    QFETCH(QString, button);
    MainWindowFixture f;
    QVERIFY(f.show());
    MainWindow &w = *f.window;
    testsupport::controls(w).textArea->setText(u"学而时习之\r\n不亦说乎 ABC 123"_qs);
    // The voice's start alone puts the window into reading, without a click on read. It has to
    // come before the pause below, since click() does nothing on a disabled button.
    if (before != u"idle")
        f.voice().emitStart();
    if (before == u"paused")
        testsupport::controls(w).pauseButton->click();
    // No row expects the focus here, so any move a handler makes shows up in the log. The log is
    // cleared afterwards to leave out the set-up's own entries.
    testsupport::controls(w).exitButton->setFocus();
    f.platform.log.clear();

    // click() runs the handler without the mouse's own focus change.
    w.findChild<QPushButton *>(button)->click();
    QTEST(f.platform.log, "log");
    QTEST(testsupport::controls(w).pauseButton->text(), "caption");
    QTEST(testsupport::controls(w).stopButton->isEnabled(), "speechButtonsEnabled");
    QTEST(testsupport::controls(w).pauseButton->isEnabled(), "speechButtonsEnabled");
    // Reading can be started again from any of the three states.
    QVERIFY(testsupport::controls(w).readButton->isEnabled());
}

void tst_MainWindow::readAfterEditingSpeaksTheNewText()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    MainWindow &w = *f.window;
    testsupport::controls(w).textArea->focusEditor();
    QTest::keyClicks(testsupport::controls(w).textArea->editor(), u"abc"_qs);
    QTest::keyClick(testsupport::controls(w).textArea->editor(), Qt::Key_Return);
    QTest::keyClicks(testsupport::controls(w).textArea->editor(), u"de"_qs);
    // A real mouse click can take the focus to the button, unlike click(); the focus must still
    // end up in the text.
    QTest::mouseClick(testsupport::controls(w).readButton, Qt::LeftButton);
    // The single Return typed above reaches the voice as \r\n.
    QCOMPARE(f.voice().lastText(), u"abc\r\nde"_qs);
    QVERIFY(testsupport::controls(w).textArea->editor()->hasFocus());
}

void tst_MainWindow::readWhilePausedStartsAgainUnpaused()
{
    using Event = speech::fake::FakeVoice::Event;
    MainWindowFixture f;
    QVERIFY(f.show());
    MainWindow &w = *f.window;
    testsupport::controls(w).textArea->setText(u"一二三"_qs);
    // Two words of one character each, at 0 and at 1.
    f.voice().setScript({{Event::Word, 0, 1}, {Event::Word, 1, 1}});
    testsupport::controls(w).readButton->click();
    // The stream starts and is paused before its first word.
    f.voice().emitStart();
    testsupport::controls(w).pauseButton->click();
    QVERIFY(f.voice().paused());
    QCOMPARE(testsupport::controls(w).pauseButton->text(), u"恢复"_qs);

    testsupport::controls(w).readButton->click();
    // A pause left over on the voice would hold the new text silent.
    QVERIFY(!f.voice().paused());
    // The selection reaching 1 shows that the new stream got as far as its second word.
    QTRY_COMPARE(testsupport::controls(w).textArea->selectionStart(), 1);
    QTRY_VERIFY(!testsupport::controls(w).stopButton->isEnabled());
    QCOMPARE(testsupport::controls(w).pauseButton->text(), u"暂停"_qs);
}

void tst_MainWindow::resetWhileReading()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    MainWindow &w = *f.window;
    testsupport::controls(w).textArea->setText(u"很长的一段文字"_qs);
    testsupport::controls(w).readButton->click();
    f.voice().emitStart();
    QVERIFY(testsupport::controls(w).stopButton->isEnabled());
    testsupport::controls(w).resetButton->click();
    QCOMPARE(testsupport::controls(w).textArea->text(), QString());
    // Checked without waiting: the voice must have stopped by the time the click returns.
    QVERIFY(!f.voice().speaking());
    QVERIFY(!testsupport::controls(w).stopButton->isEnabled());
    QVERIFY(!testsupport::controls(w).pauseButton->isEnabled());
    QCOMPARE(testsupport::controls(w).pauseButton->text(), u"暂停"_qs);
}

void tst_MainWindow::resetIsUndone_data()
{
    QTest::addColumn<bool>("inEditor"); // Ctrl+Z pressed in the text, or wherever the focus went
    QTest::newRow("focus left on the read button") << false;
    QTest::newRow("in the text") << true;
}

// 重置清空 clears at once, as it always did, and Ctrl+Z gives the text back.
void tst_MainWindow::resetIsUndone()
{
    QFETCH(bool, inEditor);
    MainWindowFixture f;
    QVERIFY(f.show());
    const auto c = testsupport::controls(*f.window);
    const QString text = u"学而时习之，不亦说乎？\r\n有朋自远方来"_qs;
    c.textArea->setText(text);
    c.resetButton->click();
    QCOMPARE(c.textArea->text(), QString());
    // Reset leaves the focus on the read button, so without this step Ctrl+Z is pressed outside
    // the text and must still bring it back.
    if (inEditor)
        c.textArea->focusEditor();
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(c.textArea->text(), text);
}

// Qt sees a paragraph of hanzi as one word; a double click selects the word
// the reader says as one.
void tst_MainWindow::doubleClickSelectsAWord()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    const auto c = testsupport::controls(*f.window);
    c.textArea->setText(u"我们明天去银行取钱，然后回家。"_qs);
    QPlainTextEdit *editor = c.textArea->editor();
    QTextCursor at(editor->document());
    // Position 5 is the gap just before 银, after the five characters 我们明天去.
    at.setPosition(5); // 银
    const QRect rect = editor->cursorRect(at);
    // The cursor's rectangle is a thin line in viewport coordinates; three pixels to its right is
    // inside the character. The click goes to the viewport, which is where the editor receives its
    // mouse events.
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {},
                       QPoint(rect.right() + 3, rect.center().y()));
    QCOMPARE(c.textArea->selectedText(), u"银行"_qs);
}

void tst_MainWindow::failedSpeechIsTold()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    testsupport::controls(*f.window).textArea->setText(u"文字"_qs);
    // Set before the click, since it applies to the next text given to the voice.
    f.voice().failNextSay({speech::ErrorReason::Playback, u"没有可用的音频输出。"_qs});
    testsupport::controls(*f.window).readButton->click();
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages.first().text, u"没有可用的音频输出。"_qs);
    QCOMPARE(f.dialogs.messages.first().title, u"岚竹提示："_qs);
    QCOMPARE(testsupport::controls(*f.window).textArea->text(), u"文字"_qs);
}

// Runs the application's event loop, as the program's main does, until it
// quits; fails after the time-out, with exit code 1.
static int runUntilQuit(const std::function<void()> &action)
{
    // A zero timer fires once exec() is running. Called directly, the action could ask the
    // application to quit before there was a loop to leave, and the request would be lost.
    QTimer::singleShot(0, qApp, action);
    // Being local, the guard is destroyed on return and cannot end the loop of a later test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(20000);
    return QCoreApplication::exec();
}

void tst_MainWindow::exitCloses()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    // The spy must be connected before the window closes, or it would miss the signal.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QCOMPARE(runUntilQuit([&] {
                 QTest::mouseClick(testsupport::controls(*f.window).exitButton, Qt::LeftButton);
             }),
             0);
    QVERIFY(!f.window->isVisible());
    QCOMPARE(lastClosed.size(), 1);
}

void tst_MainWindow::closeBoxCloses()
{
    MainWindowFixture f;
    // The window has to be shown first, since windowHandle() is null until a native window exists.
    QVERIFY(f.show());
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    // What the window manager does for the close box.
    QCOMPARE(runUntilQuit([&] { f.window->windowHandle()->close(); }), 0);
    QVERIFY(!f.window->isVisible());
    QCOMPARE(lastClosed.size(), 1);
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in a source file rather than a header.
QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
