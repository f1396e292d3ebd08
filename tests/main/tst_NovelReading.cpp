// Reading a whole novel through the main window, against the fake voice:
// opening a file from outside, reading from the caret, following the spoken
// word, and the chapters.
#include "ChapterListDialog.h"
#include "MainWindowFixture.h"
#include "SleepTimer.h"
#include "SpokenWordFollower.h"
#include "StatusLine.h"
#include "StatusShown.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "TextFileCommands.h"
#include "WindowControls.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

using testsupport::controls;

using testsupport::MainWindowFixture;
using testsupport::statusShown;

using testsupport::writeFile;

namespace {

// The text in place before a file is opened. Finding it unchanged afterwards shows that a refused
// opening left the text area alone.
const QString kOldText = u"原来的文字\r\n"_qs;

// Sends the keys to whichever widget has the focus, so callers focus the editor first. A failed
// QVERIFY in here marks the test as failed but returns only from this helper; the caller runs on.
void press(const QKeySequence &keys)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keySequence(target, keys);
}

// A novel of numbered chapters, each long enough to fill the text area.
QString novel(int chapters)
{
    const QString lunyu = QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs));
    // Empty lines are skipped so that every paragraph adds text. The corpus must yield at least
    // one, since the index below is taken modulo their number.
    const QStringList paragraphs = lunyu.split(u"\r\n"_qs, Qt::SkipEmptyParts);
    QString text;
    for (int c = 0; c < chapters; ++c) {
        // Both %1 are replaced by the one arg() call, so c = 2 gives 第3章 论语之3. Tests look for
        // these headings by their Arabic numbers.
        text += u"第%1章 论语之%1\r\n"_qs.arg(c + 1);
        // Chapter c starts at paragraph c * 40 and wraps round at the end of the corpus, so any
        // number of chapters can be built.
        for (int p = 0; p < 40; ++p)
            text += paragraphs.at((c * 40 + p) % paragraphs.size()) + u"\r\n"_qs;
    }
    return text;
}

// Drops the mime data onto the widget as a file manager would.
bool drop(QWidget *target, QMimeData *mime)
{
    // The events only borrow the mime data, and sendEvent() delivers them before it returns, so
    // the caller has to keep the data alive just for this call.
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A widget that refuses the drag is never offered the drop, so the result is false without
    // sending one.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

// The caller owns the returned object. The paths become file URLs, the form in which a file
// manager hands over files.
QMimeData *filesMime(const QStringList &paths)
{
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
    return mime;
}

// Reads a long text in the window, its spoken word near the end and in view;
// returns the word's offset.
int readNearTheEnd(MainWindowFixture &f)
{
    const QString text = novel(3);
    controls(*f.window).textArea->setText(text);
    controls(*f.window).readButton->click();
    // Word offsets near the end make sense only once the voice has been given the whole text.
    // Callers get -1 when that did not happen.
    if (!f.wholeTextHandedOn())
        return -1;
    f.voice().emitStart();
    // Fifty characters before the end is far below the first screen of three chapters, so showing
    // this word takes scrolling, and scrolling to the top hides it again.
    const int late = int(text.size()) - 50;
    f.voice().emitWord(late, 1);
    return late;
}

// The sleep timer's menu entry with this caption; null when there is none.
QAction *sleepChoice(SleepTimer &timer, const QString &caption)
{
    for (QAction *action : timer.menu()->actions()) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

} // namespace

// Each test builds its own window with a fake voice that says nothing by itself: a reading begins
// with a button or key, emitStart() reports that it started, and emitWord(offset, length) reports
// a word. Those offsets count from the start of the text given to the voice, while the text area's
// offsets count from the start of its whole text. The two differ whenever a reading starts further
// down. A slot ending in _data supplies the rows for the test of the same name.
class tst_NovelReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void openFromOutside_data();
    void openFromOutside();
    void openFailsAsImportDoes();
    void dropOpensTheFile_data();
    void dropOpensTheFile();
    void dropOfTextIsLeftToTheEditor();

    void readFromHere_data();
    void readFromHere();
    void readFromHereContinuesAfterStop();
    void readFromHereInTheContextMenu();
    void readButtonStillReadsTheWholeText();

    void scrollingAwayStopsFollowing();
    void followsAgain_data();
    void followsAgain();

    void chapterListJumpsAndReads();
    void chapterKeysWhileReading_data();
    void chapterKeysWhileReading();
    void statusLineNamesTheChapter_data();
    void statusLineNamesTheChapter();

    void sleepTimer_data();
    void sleepTimer();
    void sleepTimerTurnedOff();

    void noticeSurvivesTheReading_data();
    void noticeSurvivesTheReading();

private:
    // Replaced before every row, which deletes the previous folder with its files, so no row sees
    // what another one wrote.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_NovelReading::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // A failure in init() makes QtTest skip the test function, so no test runs without its folder.
    QVERIFY(m_folder->isValid());
}

void tst_NovelReading::openFromOutside_data()
{
    QTest::addColumn<QStringList>("files"); // names in the temporary folder
    QTest::addColumn<QString>("text"); // the text area's text afterwards
    QTest::addColumn<QString>("message"); // "" for none

    // The file is written without a line end, and the text area's text is expected with "\r\n"
    // after it.
    QTest::newRow("one file") << QStringList {u"小说.txt"_qs} << u"小说的文字\r\n"_qs << QString();
    // Starting the program without a file is the normal case: the text stays and no message
    // appears.
    QTest::newRow("no file") << QStringList() << kOldText << QString();
    QTest::newRow("two files") << QStringList {u"小说.txt"_qs, u"another.txt"_qs} << kOldText
                               << TextFileCommands::oneFileOnly();
    // The expected message may hold a %1 for the path, which the test fills in because the
    // temporary folder is not known here.
    QTest::newRow("a folder") << QStringList {u"folder"_qs} << kOldText
                              << TextFileCommands::folderNotFile();
}

// `tingshu FILE` hands its arguments to the window as main() does.
void tst_NovelReading::openFromOutside()
{
    QFETCH(QStringList, files);
    // The files and the folder are created for every row; the row only chooses which of them are
    // passed on.
    writeFile(m_folder->filePath(u"小说.txt"_qs), u"小说的文字"_qs.toUtf8());
    writeFile(m_folder->filePath(u"another.txt"_qs), "another");
    QVERIFY(QDir(m_folder->path()).mkdir(u"folder"_qs));
    QStringList paths;
    for (const QString &file : files)
        paths << m_folder->filePath(file);

    MainWindowFixture f;
    QVERIFY(f.show());
    controls(*f.window).textArea->setText(kOldText);
    // The old text is set first, so the rows that expect it show that nothing was replaced.
    f.window->openFiles(paths);

    QTEST(controls(*f.window).textArea->text(), "text");
    QFETCH(QString, message);
    if (message.isEmpty()) {
        QVERIFY(f.dialogs.messages.isEmpty());
    } else {
        // Exactly one message, so two files passed together are not complained about one by one.
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages.first().title, TextFileCommands::programTitle());
        // The path is shown to the user with the platform's own separators, so the expected text
        // is built the same way.
        if (message.contains(u"%1"))
            message = message.arg(QDir::toNativeSeparators(paths.first()));
        QCOMPARE(f.dialogs.messages.first().text, message);
    }
}

// A file that cannot be read gives the message 导入文本 gives for it.
void tst_NovelReading::openFailsAsImportDoes()
{
    // The file is never created, so reading it has to fail.
    const QString path = m_folder->filePath(u"missing.txt"_qs);
    MainWindowFixture f;
    QVERIFY(f.show());
    controls(*f.window).textArea->setText(kOldText);
    // Queued before the click, because the fake dialog needs its answer ready when the import asks
    // for a file.
    f.dialogs.openAnswers << path;
    controls(*f.window).importButton->click();
    f.window->openFiles({path});
    // One message from each way of opening. Comparing them with each other, not with a fixed text,
    // lets the wording change as long as both change together.
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages.at(1).text, f.dialogs.messages.at(0).text);
    QCOMPARE(f.dialogs.messages.at(1).title, f.dialogs.messages.at(0).title);
    QCOMPARE(controls(*f.window).textArea->text(), kOldText);
}

void tst_NovelReading::dropOpensTheFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("onto the text") << u"text"_qs;
    QTest::newRow("onto a button") << u"button"_qs;
}

void tst_NovelReading::dropOpensTheFile()
{
    QFETCH(QString, target);
    const QString path = m_folder->filePath(u"dropped.txt"_qs);
    writeFile(path, u"拖进来的文字"_qs.toUtf8());
    MainWindowFixture f;
    QVERIFY(f.show());
    controls(*f.window).textArea->setText(kOldText);
    // The editor is a scroll area, whose viewport is the widget that receives drops onto the text.
    // The other row hands the events to the window itself.
    QWidget *onto = target == u"text" ? controls(*f.window).textArea->editor()->viewport()
                                      : static_cast<QWidget *>(f.window.get());
    const std::unique_ptr<QMimeData> mime(filesMime({path}));
    QVERIFY(drop(onto, mime.get()));
    // Waited for, so the file may be opened after the drop event has returned.
    QTRY_COMPARE(controls(*f.window).textArea->text(), u"拖进来的文字\r\n"_qs);

    // Two files dropped at once: told, and the text stays.
    const std::unique_ptr<QMimeData> two(filesMime({path, path}));
    // The same path twice still counts as two files. The drop is accepted, since the answer to it
    // is a message and not a refusal.
    QVERIFY(drop(onto, two.get()));
    QTRY_COMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages.first().text, TextFileCommands::oneFileOnly());
    QCOMPARE(controls(*f.window).textArea->text(), u"拖进来的文字\r\n"_qs);
}

void tst_NovelReading::dropOfTextIsLeftToTheEditor()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    QMimeData mime;
    mime.setText(u"一段文字"_qs);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.window.get(), &enter);
    // Mime data holding text but no file URL is refused by the window at the enter event, so no
    // drop has to be sent.
    QVERIFY(!enter.isAccepted());
}

void tst_NovelReading::readFromHere_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<int>("word"); // a word reported at this offset in the spoken text
    QTest::addColumn<QString>("highlighted");

    // Offsets count UTF-16 units, line ends included: the first line takes 0 to 5, the second
    // starts at 6, and the third starts at 13 with a character that takes two units. The test sets
    // the same text, so both copies must change together.
    const QString text = u"第一句。\r\n第二句话。\r\n𠴲第三句。"_qs;
    // Word 1 of the spoken text is 6 + 1 = 7 in the whole text, the 二 of the second line.
    QTest::newRow("from the caret") << 6 << 0 << text.mid(6) << 1 << u"二"_qs;
    QTest::newRow("from the start") << 0 << 0 << text << 0 << u"第"_qs;
    // Only the three selected characters are spoken. Word 2 of them is at 6 + 2 = 8.
    QTest::newRow("the selection") << 6 << 3 << u"第二句"_qs << 2 << u"句"_qs;
    // The caret stands before the two-unit character, so the 第 after it is word 2 of the spoken
    // text and 13 + 2 = 15 in the whole text. Counting characters instead of units would miss it.
    QTest::newRow("after a non-BMP character") << 13 << 0 << text.mid(13) << 2 << u"第"_qs;
}

void tst_NovelReading::readFromHere()
{
    QFETCH(int, caret);
    QFETCH(int, selected);
    QFETCH(int, word);
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::TextArea &area = *controls(*f.window).textArea;
    area.setText(u"第一句。\r\n第二句话。\r\n𠴲第三句。"_qs);
    area.focusEditor();
    // The caret goes first, then the length, so the selection extends from the caret. A length of
    // 0 leaves a bare caret.
    area.setSelectionStart(caret);
    area.setSelectionLength(selected);
    press(Qt::Key_F4);
    QTEST(f.voice().lastText(), "spoken");
    f.voice().emitStart();
    QVERIFY(controls(*f.window).stopButton->isEnabled());
    f.voice().emitWord(word, 1);
    QTEST(area.spokenWordText(), "highlighted");
    // The voice counts from where the reading began, so the mark has to be shifted by the caret's
    // offset.
    QCOMPARE(area.spokenWordStart(), caret + word);

    // Pause and resume work as for 朗读.
    controls(*f.window).pauseButton->click();
    // The same button pauses and resumes, and its caption tells which one the next click does.
    QCOMPARE(controls(*f.window).pauseButton->text(), u"恢复"_qs);
    controls(*f.window).pauseButton->click();
    controls(*f.window).stopButton->click();
    QVERIFY(!controls(*f.window).stopButton->isEnabled());
}

// A stopped reading leaves the caret at its last word, and F4 goes on from
// there.
void tst_NovelReading::readFromHereContinuesAfterStop()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::TextArea &area = *controls(*f.window).textArea;
    const QString text = u"一二三四五六七八九十"_qs;
    area.setText(text);
    controls(*f.window).readButton->click();
    f.voice().emitStart();
    f.voice().emitWord(4, 1);
    controls(*f.window).stopButton->click();
    // The caret is put on the last word heard, offset 4, with nothing selected. A selection left
    // here would make F4 read just that word.
    QCOMPARE(area.selectionStart(), 4);
    QCOMPARE(area.selectionLength(), 0);
    area.focusEditor();
    press(Qt::Key_F4);
    // From offset 4 on: 五六七八九十, beginning with the word at which the reading was stopped.
    QCOMPARE(f.voice().lastText(), text.mid(4));
}

void tst_NovelReading::readFromHereInTheContextMenu()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::TextArea &area = *controls(*f.window).textArea;
    area.setText(u"一二三四五"_qs);
    area.setSelectionStart(2);
    QPlainTextEdit *editor = area.editor();
    // The signal a right click would cause is emitted directly, so the menu opens without any
    // mouse position on the screen.
    Q_EMIT editor->customContextMenuRequested(QPoint(5, 5));
    QMenu *menu = nullptr;
    // The pointer is assigned inside the condition, so each try looks for the popup again and the
    // last result is kept for the lines below.
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QAction *readHere = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == u"从这里朗读")
            readHere = action;
    }
    QVERIFY(readHere);
    // The key is shown in the menu and in the button's tooltip, so a change of the shortcut has to
    // reach both.
    QCOMPARE(readHere->shortcut(), QKeySequence(Qt::Key_F4));
    QCOMPARE(controls(*f.window).readButton->toolTip(), u"F5\n从这里朗读：F4"_qs);
    // The editing commands stay in the menu.
    QVERIFY(menu->actions().size() > 5);
    menu->close();
    // Triggered after the menu has closed, so closing must not delete the action at once. With the
    // caret at 2 and no selection, the text from 三 on is read.
    readHere->trigger();
    QCOMPARE(f.voice().lastText(), u"三四五"_qs);
}

void tst_NovelReading::readButtonStillReadsTheWholeText()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::TextArea &area = *controls(*f.window).textArea;
    area.setText(u"一二三四五"_qs);
    // A caret and a selection that F4 would obey: F5 has to ignore both.
    area.setSelectionStart(2);
    area.setSelectionLength(2);
    area.focusEditor();
    press(Qt::Key_F5);
    QCOMPARE(f.voice().lastText(), u"一二三四五"_qs);
    f.voice().emitStart();
    f.voice().emitWord(1, 1);
    // With the whole text spoken, word 1 stays at offset 1. A shift by the selection's start would
    // give 3.
    QCOMPARE(area.spokenWordStart(), 1);
}

void tst_NovelReading::scrollingAwayStopsFollowing()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::TextArea &area = *controls(*f.window).textArea;
    QScrollBar *bar = area.editor()->verticalScrollBar();
    const int late = readNearTheEnd(f);
    // Both have to hold before the scroll, or the checks after it would prove nothing.
    QVERIFY(area.isOffsetVisible(late));
    QVERIFY(f.window->follower().isFollowing());

    bar->setValue(0); // the user scrolls to the top
    QVERIFY(!area.isOffsetVisible(late));
    QVERIFY(!f.window->follower().isFollowing());
    const QString shown = statusShown(*controls(*f.window).statusLabel);
    // The notice is added after the reading's own share of the line, two spaces apart, and does
    // not replace it.
    QVERIFY2(shown.startsWith(u"<<<  正在朗读：已读 "_qs)
                 && shown.endsWith(u"  "_qs + SpokenWordFollower::notFollowing()),
             qPrintable(shown));
    f.voice().emitWord(late + 2, 1);
    // The word moves on but the view stays where the user put it.
    QCOMPARE(bar->value(), 0);
    QCOMPARE(area.spokenWordStart(), late + 2); // the word is still marked

    // Scrolling while nothing is read says nothing.
    controls(*f.window).stopButton->click();
    // Stopping brings following back by itself, so the next reading starts out followed.
    QVERIFY(f.window->follower().isFollowing());
    QCOMPARE(statusShown(*controls(*f.window).statusLabel), u"<<<  欢迎使用岚竹听书2.0 ......"_qs);
    bar->setValue(bar->maximum() / 2);
    QVERIFY(f.window->follower().isFollowing());
}

void tst_NovelReading::followsAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("key") << u"key"_qs;
    QTest::newRow("status line click") << u"click"_qs;
    QTest::newRow("word comes into view") << u"view"_qs;
    QTest::newRow("a new reading") << u"read"_qs;
}

void tst_NovelReading::followsAgain()
{
    QFETCH(QString, how);
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::TextArea &area = *controls(*f.window).textArea;
    QScrollBar *bar = area.editor()->verticalScrollBar();
    const int late = readNearTheEnd(f);
    // Every row starts from the same state: reading, with the spoken word near the end and the
    // view at the top.
    bar->setValue(0);
    QVERIFY(!f.window->follower().isFollowing());

    if (how == u"key") {
        area.focusEditor();
        // The key and the click bring following back at once, with no new word from the voice.
        press(QKeySequence(Qt::CTRL | Qt::Key_L));
    } else if (how == u"click") {
        QTest::mouseClick(controls(*f.window).statusLabel, Qt::LeftButton);
    } else if (how == u"view") {
        // The user scrolls back, and the next word is in view.
        bar->setValue(bar->maximum());
        // Scrolling back alone is not what this row relies on: following is checked after a word
        // has been reported inside the view.
        f.voice().emitWord(late + 1, 1);
    } else {
        controls(*f.window).readButton->click();
        f.voice().emitStart();
        f.voice().emitWord(late + 1, 1);
    }
    QVERIFY(f.window->follower().isFollowing());
    // Following again also means showing the word, which for the key and the click is still the
    // one scrolled away from.
    QVERIFY(area.isOffsetVisible(f.window->follower().wordOffset()));
    QVERIFY(!statusShown(*controls(*f.window).statusLabel)
                 .contains(SpokenWordFollower::notFollowing()));
    // And it follows on: a word far away is brought into view.
    f.voice().emitWord(10, 1);
    QVERIFY(area.isOffsetVisible(10));
}

void tst_NovelReading::chapterListJumpsAndReads()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::TextArea &area = *controls(*f.window).textArea;
    const QString text = novel(4);
    area.setText(text);
    area.focusEditor();
    press(QKeySequence(Qt::CTRL | Qt::Key_G));
    ChapterListDialog *dialog = f.window->chapterListDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    // The window stays usable while the list is open.
    QVERIFY(!dialog->isModal());
    QListWidget *list = dialog->list;
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(2)->text(), u"第3章 论语之3"_qs);
    // The caret is at the start of the text, so the first chapter is the current one.
    QCOMPARE(list->currentRow(), 0);

    const int third = int(text.indexOf(u"第3章"));
    // Choosing a row only moves the caret and the view. The voice gets nothing until Return is
    // pressed, as the check for an empty last text shows.
    list->setCurrentRow(2);
    QCOMPARE(area.selectionStart(), third);
    QVERIFY(area.isOffsetVisible(third));
    // Its heading on the view's top line, the chapter below it.
    QCOMPARE(area.editor()->cursorForPosition(QPoint(2, 2)).block(),
             area.editor()->textCursor().block());
    QVERIFY(f.voice().lastText().isEmpty());

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    // The reading starts at the heading and goes on through the chapters after it, not just to the
    // end of the chosen one.
    QCOMPARE(f.voice().lastText(), text.mid(third));
    QVERIFY(!dialog->isVisible());
    f.voice().emitStart();
    f.voice().emitWord(0, 1);
    // Word 0 of what the voice was given is the heading, which stands at third in the whole text.
    QCOMPARE(area.spokenWordStart(), third);

    // Opened again while reading, it shows the chapter being read.
    press(QKeySequence(Qt::CTRL | Qt::Key_G));
    QTRY_VERIFY(dialog->isVisible());
    // The same dialog is shown again, so the list pointer taken above is still valid.
    QCOMPARE(list->currentRow(), 2);
    dialog->close();
}

void tst_NovelReading::chapterKeysWhileReading_data()
{
    QTest::addColumn<int>("readingIn"); // the chapter (0-based) being heard
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("readsFrom"); // the chapter read from afterwards; -1: none

    const QKeySequence next(Qt::CTRL | Qt::Key_PageDown);
    const QKeySequence previous(Qt::CTRL | Qt::Key_PageUp);
    // Chapters are counted from 0 here, while their headings count from 1.
    QTest::newRow("next") << 1 << next << 2;
    // The word heard lies inside chapter 2, yet the key goes to the chapter before it and not back
    // to the start of chapter 2.
    QTest::newRow("previous") << 2 << previous << 1;
    // There is nothing after the last chapter, so the key does nothing and the reading goes on.
    QTest::newRow("next from the last") << 3 << next << -1;
    // There is nothing before the first chapter either, but here the reading starts over from its
    // heading.
    QTest::newRow("previous from the first") << 0 << previous << 0;
}

void tst_NovelReading::chapterKeysWhileReading()
{
    QFETCH(int, readingIn);
    QFETCH(QKeySequence, keys);
    QFETCH(int, readsFrom);
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::TextArea &area = *controls(*f.window).textArea;
    const QString text = novel(4);
    area.setText(text);
    const auto chapterStart = [&](int c) {
        return int(text.indexOf(u"第%1章"_qs.arg(c + 1)));
    };
    controls(*f.window).readButton->click();
    QVERIFY(f.wholeTextHandedOn());
    f.voice().emitStart();
    // A heading line takes 10 characters, so 30 past its start is within the chapter's text.
    f.voice().emitWord(chapterStart(readingIn) + 30, 1);
    // Kept to show, for the row with -1, that the voice was given no new text.
    const QString before = f.voice().lastText();
    const QLabel &status = *controls(*f.window).statusLabel;
    const auto named = [&](int c) {
        return statusShown(status).endsWith(u"  本章：第%1章 论语之%1"_qs.arg(c + 1));
    };
    QVERIFY2(named(readingIn), qPrintable(statusShown(status)));
    area.focusEditor();
    press(keys);
    QVERIFY(f.wholeTextHandedOn());
    if (readsFrom < 0) {
        QCOMPARE(f.voice().lastText(), before);
        // The chapter named must not change either when the key had nowhere to go.
        QVERIFY2(named(readingIn), qPrintable(statusShown(status)));
    } else {
        // The text runs from the target chapter's heading to the end of the novel.
        QCOMPARE(f.voice().lastText(), text.mid(chapterStart(readsFrom)));
        // Named at once, before a word of it is heard.
        f.voice().emitStart();
        QVERIFY2(named(readsFrom), qPrintable(statusShown(status)));
    }
}

void tst_NovelReading::statusLineNamesTheChapter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("heard"); // the word heard, found in the text
    QTest::addColumn<QString>("named"); // the line's end; empty: no chapter named

    // The line mentions 一章 without being a heading, so it must not be taken for one.
    const QString preface = u"前面的话，不是一章。\r\n"_qs;
    const QString novel =
        preface + u"第一章 风起\r\n风从西边来。\r\n第二章 云涌\r\n云从东边来。\r\n"_qs;
    QTest::newRow("in a chapter") << novel << u"云从"_qs << u"  本章：第二章 云涌"_qs;
    // A heading already belongs to the chapter it opens.
    QTest::newRow("on its heading") << novel << u"第一章"_qs << u"  本章：第一章 风起"_qs;
    QTest::newRow("before the first") << novel << u"前面"_qs << QString();
    QTest::newRow("no chapters") << u"学而时习之，不亦说乎？\r\n有朋自远方来。"_qs << u"有朋"_qs
                                 << QString();
    // The heading keeps its first 15 units, up to 候, and an ellipsis stands for the rest.
    QTest::newRow("a long heading cut")
        << u"第三章 林教头风雪山神庙陆虞候火烧草料场\r\n雪下得正紧。"_qs << u"雪下"_qs
        << u"  本章：第三章 林教头风雪山神庙陆虞候…"_qs;
    // The cut after 15 units would fall between the two halves of the surrogate pair, so the
    // heading ends one unit earlier, after 虞, and the ellipsis follows.
    QTest::newRow("cut before a character outside the BMP")
        << u"第三章 林教头风雪山神庙陆虞\U00020000候火烧\r\n雪下得正紧。"_qs << u"雪下"_qs
        << u"  本章：第三章 林教头风雪山神庙陆虞…"_qs;
}

// While reading, the line names the chapter being heard, and nothing in a text without.
void tst_NovelReading::statusLineNamesTheChapter()
{
    QFETCH(QString, text);
    QFETCH(QString, heard);
    QFETCH(QString, named);
    MainWindowFixture f;
    QVERIFY(f.show());
    controls(*f.window).textArea->setText(text);
    controls(*f.window).readButton->click();
    f.voice().emitStart();
    // The word is found in the text by its first occurrence, so it must not appear earlier than
    // the place the row means.
    f.voice().emitWord(int(text.indexOf(heard)), int(heard.size()));
    const QString shown = statusShown(*controls(*f.window).statusLabel);
    QVERIFY2(shown.startsWith(u"<<<  正在朗读："_qs), qPrintable(shown));
    if (named.isEmpty())
        QVERIFY2(!shown.contains(u"本章"_qs), qPrintable(shown));
    else
        QVERIFY2(shown.endsWith(named), qPrintable(shown));
    // Paused, it still says where.
    controls(*f.window).pauseButton->click();
    QTRY_VERIFY(statusShown(*controls(*f.window).statusLabel).startsWith(u"<<<  已暂停"_qs));
    QCOMPARE(statusShown(*controls(*f.window).statusLabel).endsWith(named), true);
}

void tst_NovelReading::sleepTimer_data()
{
    QTest::addColumn<QString>("choice"); // the menu entry
    QTest::addColumn<QString>("status"); // the status line while it is set
    // The menu's caption and the status line's text differ, so each row carries both. Only the
    // first depends on the words heard; the others depend on time.
    QTest::newRow("end of the chapter") << u"本章读完后停止"_qs << u"定时停止：本章读完后"_qs;
    QTest::newRow("15 minutes") << u"15 分钟后停止"_qs << u"定时停止：15 分钟后"_qs;
    QTest::newRow("60 minutes") << u"60 分钟后停止"_qs << u"定时停止：60 分钟后"_qs;
}

// Chosen in the text area's context menu, shown in the status line, and the
// reading stops when it is due.
void tst_NovelReading::sleepTimer()
{
    QFETCH(QString, choice);
    MainWindowFixture f;
    QVERIFY(f.show());
    SleepTimer &timer = f.window->sleepTimer();
    // A minute lasts 20 ms here, so 15 minutes are due after 300 ms and 60 after 1.2 s, well
    // within the default wait of QTRY_VERIFY. Set before the timer is chosen.
    timer.setMinuteLength(std::chrono::milliseconds(20));
    ui::TextArea &area = *controls(*f.window).textArea;
    const QString text = novel(3);
    area.setText(text);
    const int second = int(text.indexOf(u"第2章"));
    controls(*f.window).readButton->click();
    f.voice().emitStart();
    f.voice().emitWord(10, 1);

    Q_EMIT area.editor()->customContextMenuRequested(QPoint(5, 5));
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QMenu *sleepMenu = timer.menu();
    // The text area's menu takes in the timer's own menu, so the entry can be looked up and
    // triggered there after the popup has closed.
    QVERIFY(menu->actions().contains(sleepMenu->menuAction()));
    menu->close();
    QAction *chosen = sleepChoice(timer, choice);
    QVERIFY(chosen);
    chosen->trigger();
    QVERIFY(chosen->isChecked());
    QFETCH(QString, status);
    QVERIFY2(statusShown(*controls(*f.window).statusLabel).endsWith(u"  "_qs + status),
             qPrintable(statusShown(*controls(*f.window).statusLabel)));

    // Words at 20 and at ten characters before the second heading are still in the first chapter
    // and must not stop the reading. The first character of the second heading does. The rows with
    // minutes just wait.
    if (timer.mode() == SleepTimer::Mode::EndOfChapter) {
        f.voice().emitWord(20, 1);
        QVERIFY(controls(*f.window).stopButton->isEnabled());
        f.voice().emitWord(second - 10, 1);
        QVERIFY(controls(*f.window).stopButton->isEnabled());
        f.voice().emitWord(second, 1);
    }
    QTRY_VERIFY(!controls(*f.window).stopButton->isEnabled());
    // The button alone would show only the window's view of it; the log shows that the stop was
    // passed on.
    QCOMPARE(f.platform.log.last(), u"stop"_qs);
    QCOMPARE(statusShown(*controls(*f.window).statusLabel),
             u"<<<  "_qs + SleepTimer::stoppedText());
    // The timer works once: after it has stopped a reading, the next one runs without it.
    QCOMPARE(timer.mode(), SleepTimer::Mode::Off);
    // It is told until the next reading starts, which names its chapter.
    controls(*f.window).readButton->click();
    f.voice().emitStart();
    QCOMPARE(statusShown(*controls(*f.window).statusLabel),
             u"<<<  正在朗读：已读 0%  本章：第1章 论语之1"_qs);
}

void tst_NovelReading::sleepTimerTurnedOff()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    SleepTimer &timer = f.window->sleepTimer();
    controls(*f.window).textArea->setText(novel(1));
    controls(*f.window).readButton->click();
    f.voice().emitStart();
    const QString before = statusShown(*controls(*f.window).statusLabel);
    timer.set(SleepTimer::Mode::Minutes15);
    // The notice is added to the line as it stood, so taking it away must give back exactly the
    // earlier text.
    QCOMPARE(statusShown(*controls(*f.window).statusLabel), before + u"  定时停止：15 分钟后"_qs);
    timer.set(SleepTimer::Mode::Off);
    QCOMPARE(statusShown(*controls(*f.window).statusLabel), before);
    QCOMPARE(timer.mode(), SleepTimer::Mode::Off);
    // Turning the timer off cancels the stop to come, not the reading.
    QVERIFY(controls(*f.window).stopButton->isEnabled());
}

void tst_NovelReading::noticeSurvivesTheReading_data()
{
    QTest::addColumn<QString>("notice"); // what gives it: "away", or a sleep timer's menu entry
    QTest::addColumn<QString>("then"); // what the reading does next
    QTest::addColumn<QString>("head"); // how the line starts afterwards
    QTest::addColumn<QString>("tail"); // and the notice it ends with; "" for none

    // Only the beginnings are given, because the share read that follows them depends on the
    // length of the corpus.
    const QString reading = u"<<<  正在朗读：已读 "_qs;
    const QString paused = u"<<<  已暂停：已读 "_qs;
    const QString away = SpokenWordFollower::notFollowing();
    const QString minutes = u"定时停止：15 分钟后"_qs;
    const QString chapter = u"定时停止：本章读完后"_qs;
    QTest::newRow("away, next word") << u"away"_qs << u"word"_qs << reading << away;
    QTest::newRow("away, paused") << u"away"_qs << u"pause"_qs << paused << away;
    QTest::newRow("away, resumed") << u"away"_qs << u"resume"_qs << reading << away;
    // Following again once the reading ends, it has nothing more to say.
    QTest::newRow("away, stopped")
        << u"away"_qs << u"stop"_qs << StatusLine::welcomeText() << QString();
    QTest::newRow("minutes, next word") << u"15 分钟后停止"_qs << u"word"_qs << reading << minutes;
    QTest::newRow("minutes, paused") << u"15 分钟后停止"_qs << u"pause"_qs << paused << minutes;
    QTest::newRow("minutes, resumed") << u"15 分钟后停止"_qs << u"resume"_qs << reading << minutes;
    // A timer set in minutes outlasts a stopped reading. The line is then just the mark and the
    // notice, and the two spaces ending the head are the same two that the test expects before the
    // tail.
    QTest::newRow("minutes, stopped")
        << u"15 分钟后停止"_qs << u"stop"_qs << u"<<<  "_qs << minutes;
    QTest::newRow("chapter, next word") << u"本章读完后停止"_qs << u"word"_qs << reading << chapter;
    QTest::newRow("chapter, paused") << u"本章读完后停止"_qs << u"pause"_qs << paused << chapter;
}

// What a part of the window tells stays on the line while the reading goes
// on under it: the next word heard, a pause, a resume rewrite the reading's
// share and time, not the notice.
void tst_NovelReading::noticeSurvivesTheReading()
{
    QFETCH(QString, notice);
    QFETCH(QString, then);
    MainWindowFixture f;
    QVERIFY(f.show());
    MainWindow &w = *f.window;
    const int late = readNearTheEnd(f);
    if (notice == u"away") {
        controls(w).textArea->editor()->verticalScrollBar()->setValue(0);
        // Scrolling to the top is what causes the notice, since the spoken word near the end is
        // now out of view.
        QVERIFY(!w.follower().isFollowing());
    } else {
        QAction *chosen = sleepChoice(w.sleepTimer(), notice);
        QVERIFY(chosen);
        chosen->trigger();
    }
    if (then == u"word") {
        // This word is near the end too, so it stays out of view and cannot bring following back.
        f.voice().emitWord(late + 2, 1);
    } else if (then == u"stop") {
        QTest::mouseClick(controls(w).stopButton, Qt::LeftButton);
        QTRY_COMPARE(w.reading().state(), ReadingState::Idle);
    } else {
        // Resuming takes the same button a second time, so both rows pass through Paused, and the
        // wait keeps the second click from coming too early.
        QTest::mouseClick(controls(w).pauseButton, Qt::LeftButton);
        QTRY_COMPARE(w.reading().state(), ReadingState::Paused);
        if (then == u"resume") {
            QTest::mouseClick(controls(w).pauseButton, Qt::LeftButton);
            QTRY_COMPARE(w.reading().state(), ReadingState::Reading);
        }
    }
    const QString shown = statusShown(*controls(w).statusLabel);
    QFETCH(QString, head);
    QFETCH(QString, tail);
    QVERIFY2(shown.startsWith(head), qPrintable(shown));
    // With no notice expected, the whole line must be the welcome text, so a leftover at its end
    // would fail.
    if (tail.isEmpty())
        QCOMPARE(shown, StatusLine::welcomeText());
    else
        QVERIFY2(shown.endsWith(u"  "_qs + tail), qPrintable(shown));
}

QTEST_MAIN(tst_NovelReading)
#include "tst_NovelReading.moc"
