// The keys for listening, in the main window against the fake voice: a
// sentence or a paragraph back and on while reading or paused, and the speed
// a step up or down.
#include "ListeningCommands.h"
#include "MainWindowFixture.h"
#include "ReaderCommands.h"
#include "StatusLine.h"
#include "StatusShown.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest>

using testsupport::MainWindowFixture;
using testsupport::statusShown;

namespace {

// 　　 indents each paragraph as a novel does.
const QString kText = u"第一章 风起\r\n"
                      "　　天下大势，分久必合。合久必分！周末七国分争？\r\n"
                      "\r\n"
                      "　　并入于秦。及秦灭之后，楚、汉分争。\r\n"_qs;

int at(const QString &words)
{
    return int(kText.indexOf(words));
}

} // namespace

class tst_ListeningKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void movesWhileReading_data();
    void movesWhileReading();
    void pausedStaysPausedAtTheNewPlace();
    void idleMovesTheCaret();
    void speedSteps();
    void inTheContextMenu();
};

void tst_ListeningKeys::movesWhileReading_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("heard"); // the word heard when the key is pressed
    QTest::addColumn<int>("readFrom"); // -1: the reading stays where it is
    const QKeySequence next(Qt::ALT | Qt::Key_Right);
    const QKeySequence previous(Qt::ALT | Qt::Key_Left);
    const QKeySequence nextParagraph(Qt::ALT | Qt::Key_Down);
    const QKeySequence previousParagraph(Qt::ALT | Qt::Key_Up);
    QTest::newRow("next sentence") << next << at(u"分久"_qs) + 1 << at(u"合久必分"_qs);
    QTest::newRow("next over the paragraph's end") << next << at(u"周末"_qs) << at(u"并入于秦"_qs);
    QTest::newRow("previous sentence") << previous << at(u"周末"_qs) + 2 << at(u"合久必分"_qs);
    QTest::newRow("previous at the text's start") << previous << at(u"风起"_qs) << 0;
    QTest::newRow("next paragraph") << nextParagraph << at(u"合久"_qs) << at(u"并入于秦"_qs);
    QTest::newRow("previous paragraph")
        << previousParagraph << at(u"楚、汉"_qs) << at(u"天下大势"_qs);
    QTest::newRow("no paragraph after the last") << nextParagraph << at(u"楚、汉"_qs) << -1;
}

// The reading goes on from the new place: the voice is given the text from
// there, and the highlight follows the words it reads.
void tst_ListeningKeys::movesWhileReading()
{
    QFETCH(QKeySequence, key);
    QFETCH(int, heard);
    QFETCH(int, readFrom);
    MainWindowFixture f;
    QVERIFY(f.show());
    testsupport::controls(*f.window).textArea->setText(kText);
    f.window->commands().trigger(ReaderCommands::Read);
    f.voice().emitStart();
    f.voice().emitWord(heard, 1);
    QCOMPARE(testsupport::controls(*f.window).textArea->spokenWordStart(), heard);
    f.platform.log.clear();

    QTest::keySequence(testsupport::controls(*f.window).textArea->editor(), key);
    if (readFrom < 0) {
        QVERIFY2(!f.platform.log.join(u'\n').contains(u"say:"_qs),
                 qPrintable(f.platform.log.join(u'\n')));
        return;
    }
    QCOMPARE(f.voice().lastText(), kText.mid(readFrom));
    f.voice().emitStart();
    QCOMPARE(f.window->reading().state(), ReadingState::Reading);
    f.voice().emitWord(0, 1);
    QCOMPARE(testsupport::controls(*f.window).textArea->spokenWordStart(), readFrom);
}

// Paused, the reading moves and stays held; the highlight shows where it will
// go on, a second press moves on from there, and resuming reads from it.
void tst_ListeningKeys::pausedStaysPausedAtTheNewPlace()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    testsupport::controls(*f.window).textArea->setText(kText);
    f.window->commands().trigger(ReaderCommands::Read);
    f.voice().emitStart();
    f.voice().emitWord(at(u"天下"_qs), 1);
    f.window->commands().trigger(ReaderCommands::PauseResume);
    QCOMPARE(f.window->reading().state(), ReadingState::Paused);

    const QKeySequence next(Qt::ALT | Qt::Key_Right);
    QTest::keySequence(testsupport::controls(*f.window).textArea->editor(), next);
    QTest::keySequence(testsupport::controls(*f.window).textArea->editor(), next);
    QCOMPARE(f.voice().lastText(), kText.mid(at(u"周末"_qs)));
    QVERIFY(f.voice().paused());
    // The stream opens held.
    f.voice().emitStart();
    QCOMPARE(f.window->reading().state(), ReadingState::Paused);
    QCOMPARE(testsupport::controls(*f.window).textArea->spokenWordStart(), at(u"周末"_qs));
    f.window->commands().trigger(ReaderCommands::PauseResume);
    QCOMPARE(f.window->reading().state(), ReadingState::Reading);
    QVERIFY(!f.voice().paused());
}

void tst_ListeningKeys::idleMovesTheCaret()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    testsupport::controls(*f.window).textArea->setText(kText);
    testsupport::controls(*f.window).textArea->setSelectionStart(at(u"合久"_qs));
    f.platform.log.clear();
    QTest::keySequence(testsupport::controls(*f.window).textArea->editor(),
                       QKeySequence(Qt::ALT | Qt::Key_Right));
    QCOMPARE(testsupport::controls(*f.window).textArea->selectionStart(), at(u"周末"_qs));
    QTest::keySequence(testsupport::controls(*f.window).textArea->editor(),
                       QKeySequence(Qt::ALT | Qt::Key_Down));
    QCOMPARE(testsupport::controls(*f.window).textArea->selectionStart(), at(u"并入"_qs));
    QTest::keySequence(testsupport::controls(*f.window).textArea->editor(),
                       QKeySequence(Qt::ALT | Qt::Key_Up));
    QCOMPARE(testsupport::controls(*f.window).textArea->selectionStart(), at(u"天下"_qs));
    QVERIFY(!f.platform.log.join(u'\n').contains(u"say:"_qs));
}

// Each step multiplies the speed by the tenth root of 3, up to three times the
// normal speed; the line under the text tells the factor. A reading goes on
// from its word at the new speed.
void tst_ListeningKeys::speedSteps()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    testsupport::controls(*f.window).textArea->setText(kText);
    const QKeySequence faster(Qt::CTRL | Qt::Key_BracketRight);
    const QKeySequence slower(Qt::CTRL | Qt::Key_BracketLeft);
    QWidget *editor = testsupport::controls(*f.window).textArea->editor();

    QTest::keySequence(editor, faster);
    QCOMPARE(f.window->reading().rate(), 1);
    QCOMPARE(statusShown(*testsupport::controls(*f.window).statusLabel), u"<<<  语速 1.1×"_qs);

    f.window->commands().trigger(ReaderCommands::Read);
    f.voice().emitStart();
    f.voice().emitWord(at(u"分久"_qs), 2);
    QVERIFY(statusShown(*testsupport::controls(*f.window).statusLabel)
                .startsWith(u"<<<  正在朗读 1.1×：已读 "_qs));
    for (int i = 0; i < 4; ++i)
        QTest::keySequence(editor, faster);
    QCOMPARE(f.window->reading().rate(), 5);
    QCOMPARE(f.voice().rate(), 5);
    QCOMPARE(f.voice().lastText(), kText.mid(at(u"分久"_qs)));
    f.voice().emitStart();
    QVERIFY(statusShown(*testsupport::controls(*f.window).statusLabel)
                .startsWith(u"<<<  正在朗读 1.7×："_qs));

    // Back to the normal speed, the line reads as it always did.
    for (int i = 0; i < 5; ++i)
        QTest::keySequence(editor, slower);
    f.voice().emitStart();
    QVERIFY(statusShown(*testsupport::controls(*f.window).statusLabel)
                .startsWith(u"<<<  正在朗读：已读"_qs));

    // The fastest and slowest steps are the ends.
    f.window->reading().setRate(10);
    QVERIFY(!f.window->commands().action(ReaderCommands::Faster)->isEnabled());
    QTest::keySequence(editor, faster);
    QCOMPARE(f.window->reading().rate(), 10);
    QVERIFY(statusShown(*testsupport::controls(*f.window).statusLabel)
                .startsWith(u"<<<  正在朗读 3.0×："_qs));
    f.window->reading().setRate(-10);
    QVERIFY(!f.window->commands().action(ReaderCommands::Slower)->isEnabled());
    QVERIFY(statusShown(*testsupport::controls(*f.window).statusLabel)
                .startsWith(u"<<<  正在朗读 0.5×："_qs));
}

void tst_ListeningKeys::inTheContextMenu()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    QPlainTextEdit *editor = testsupport::controls(*f.window).textArea->editor();
    Q_EMIT editor->customContextMenuRequested(QPoint(5, 5));
    QMenu *menu = editor->findChild<QMenu *>(u"textAreaMenu"_qs);
    QVERIFY(menu);
    QStringList captions;
    for (const QAction *action : menu->actions())
        captions << action->text() + u'\t' + action->shortcut().toString();
    for (const QString &entry :
         {u"上一句\tAlt+Left"_qs, u"下一句\tAlt+Right"_qs, u"上一段\tAlt+Up"_qs,
          u"下一段\tAlt+Down"_qs, u"加快语速\tCtrl+]"_qs, u"放慢语速\tCtrl+["_qs})
        QVERIFY2(captions.contains(entry), qPrintable(captions.join(u" | "_qs)));
    menu->close();
}

QTEST_MAIN(tst_ListeningKeys)
#include "tst_ListeningKeys.moc"
