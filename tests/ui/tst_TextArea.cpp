#include "TestSupport.h"
#include "TextArea.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

using ui::TextArea;

namespace {

// Puts the text in as an opened file's goes in: prepared, then in steps.
void replaceInSteps(TextArea &box, const QString &text)
{
    box.beginReplacing(TextArea::prepareText(text));
    while (box.replaceStep())
        QVERIFY(box.isReplacing());
    QVERIFY(!box.isReplacing());
}

} // namespace

class tst_TextArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textRoundTrip_data();
    void textRoundTrip();
    void cancelledReplacementKeepsTheText();
    void selection_data();
    void selection();
    void spokenWordFollowsEdits_data();
    void spokenWordFollowsEdits();
    void spokenWordMovesWithLaterEdits();
    void spokenWordOnScreen_data();
    void spokenWordOnScreen();
    void endOfReadingLeavesCaretAtLastWord();
    void wordsOfCorpusSelectExactly();
    void textChangedUnderSelectionClamps();
    void selectionScrollsIntoView();
    void spokenWordScrollsIntoViewCaretStays();
    void typedLineBreaksAreCrLf();
    void fontOfWholeText();
    void selColorColoursSelection();
    void editsAndReplacementsAreTold_data();
    void editsAndReplacementsAreTold();
    void doubleClickSelectsTheFindersWord_data();
    void doubleClickSelectsTheFindersWord();
    void showAtTopPutsTheLineFirst_data();
    void showAtTopPutsTheLineFirst();
    void clearedTextComesBack_data();
    void clearedTextComesBack();
    void unbrokenRunsWrapAnywhere_data();
    void unbrokenRunsWrapAnywhere();
};

void tst_TextArea::textRoundTrip_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("crlf kept") << u"甲\r\n乙\r\n"_qs << u"甲\r\n乙\r\n"_qs;
    QTest::newRow("lone lf") << u"甲\n乙"_qs << u"甲\r\n乙"_qs;
    QTest::newRow("lone cr") << u"甲\r乙"_qs << u"甲\r\n乙"_qs;
    QTest::newRow("line separator") << u"甲\u2028乙"_qs << u"甲\r\n乙"_qs;
    QTest::newRow("paragraph separator") << u"甲\u2029乙"_qs << u"甲\r\n乙"_qs;
    QTest::newRow("no-break space kept") << u"a\u00a0b"_qs << u"a\u00a0b"_qs;
    QTest::newRow("non-BMP kept") << u"𠴲𡋯\r\nx"_qs << u"𠴲𡋯\r\nx"_qs;
    QTest::newRow("empty lines") << u"\r\n\r\n\r\n"_qs << u"\r\n\r\n\r\n"_qs;
    // Texts that go in as many pieces when opened.
    const QString lines = QStringLiteral("第一回　宴桃园豪杰三结义𠴲\r\n\r\n").repeated(40000);
    QTest::newRow("many lines") << lines << lines;
    QTest::newRow("no line end at the end") << lines + u"末"_qs << lines + u"末"_qs;
    const QString longLine = QString(700000, u'字');
    QTest::newRow("a line longer than a piece")
        << lines + longLine + u"\r\n尾"_qs << lines + longLine + u"\r\n尾"_qs;
    QTest::newRow("lone line ends among many") << (lines + u"甲\n乙\r丙\u2028丁"_qs).repeated(2)
                                               << (lines + u"甲\r\n乙\r\n丙\r\n丁"_qs).repeated(2);
}

void tst_TextArea::textRoundTrip()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    TextArea box;
    box.setText(in);
    QCOMPARE(box.text(), out);
    QCOMPARE(box.textLength(), out.size());

    // An opened file's text goes in in pieces, and is the same to the unit.
    TextArea opened;
    opened.resize(300, 200);
    opened.show();
    opened.setText(u"原来的文字"_qs);
    QSignalSpy replaced(&opened, &TextArea::textReplaced);
    QSignalSpy changed(&opened, &TextArea::textChanged);
    replaceInSteps(opened, in);
    QCOMPARE(opened.text(), out);
    QCOMPARE(opened.editor()->document()->blockCount(), box.editor()->document()->blockCount());
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(opened.selectionStart(), 0);
    QVERIFY(!opened.editor()->isReadOnly());
    QVERIFY(!opened.undo()); // the text was put in, not typed
}

// An import cancelled while its text goes in leaves the text, its undo and
// the wrapping as they were; meanwhile the editor takes no input, and the
// text the window takes is the one on screen.
void tst_TextArea::cancelledReplacementKeepsTheText()
{
    TextArea box;
    box.resize(300, 200);
    box.show();
    box.setText(QString(3000, u'8')); // wrapped anywhere
    box.focusEditor();
    QTest::keyClicks(box.editor(), u"9"_qs);
    const QString before = box.text();
    const auto wrap = box.editor()->wordWrapMode();

    box.setSelectionStart(7);
    box.setSelectionLength(2);

    box.beginReplacing(TextArea::prepareText(QStringLiteral("新的一行\r\n").repeated(200000)));
    QVERIFY(box.replaceStep());
    QVERIFY(box.editor()->isReadOnly());
    QVERIFY(box.editor()->document()->characterCount() > 1);
    // Meanwhile a reading or a command takes the text still on screen.
    QCOMPARE(box.text(), before);
    QCOMPARE(box.textLength(), before.size());
    QCOMPARE(box.anchorSpokenText(), before);
    QCOMPARE(box.selectionStart(), 7);
    QCOMPARE(box.selectionLength(), 2);
    box.cancelReplacing();

    QVERIFY(!box.isReplacing());
    QCOMPARE(box.text(), before);
    QCOMPARE(box.editor()->wordWrapMode(), wrap);
    QVERIFY(!box.editor()->isReadOnly());
    QVERIFY(box.undo());
    QCOMPARE(box.text(), QString(3000, u'8'));
}

void tst_TextArea::selection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("selText");

    const QString lines = u"第一行\r\n第二行\r\n\r\nEnd 42"_qs;
    QTest::newRow("from 0") << lines << 0 << 3 << 0 << 3 << u"第一行"_qs;
    QTest::newRow("after one crlf") << lines << 5 << 3 << 5 << 3 << u"第二行"_qs;
    QTest::newRow("after empty line") << lines << 12 << 3 << 12 << 3 << u"End"_qs;
    QTest::newRow("across crlf") << lines << 2 << 4 << 2 << 4 << u"行\r\n第"_qs;
    QTest::newRow("the crlf itself") << lines << 3 << 2 << 3 << 2 << u"\r\n"_qs;
    QTest::newRow("start on lf moves before the crlf") << lines << 4 << 1 << 3 << 2 << u"\r\n"_qs;
    QTest::newRow("end on lf moves after the crlf") << lines << 1 << 3 << 1 << 4 << u"一行\r\n"_qs;
    QTest::newRow("length past end") << lines << 16 << 100 << 16 << 2 << u"42"_qs;
    QTest::newRow("start past end") << lines << 1000 << 5 << 18 << 0 << QString();
    QTest::newRow("negative start") << lines << -7 << 2 << 0 << 2 << u"第一"_qs;
    QTest::newRow("negative length") << lines << 5 << -3 << 5 << 0 << QString();
    QTest::newRow("empty text") << QString() << 3 << 3 << 0 << 0 << QString();

    const QString rare = u"𠴲a\r\n𡋯字𠴲b"_qs; // each 𠴲/𡋯 is two UTF-16 units
    QTest::newRow("after non-BMP") << rare << 2 << 1 << 2 << 1 << u"a"_qs;
    QTest::newRow("non-BMP word") << rare << 5 << 3 << 5 << 3 << u"𡋯字"_qs;
    QTest::newRow("non-BMP after crlf") << rare << 8 << 3 << 8 << 3 << u"𠴲b"_qs;
    QTest::newRow("start inside pair moves before it") << rare << 6 << 2 << 5 << 2 << u"𡋯"_qs;
    QTest::newRow("end inside pair widens") << rare << 7 << 2 << 7 << 3 << u"字𠴲"_qs;
}

void tst_TextArea::selection()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    TextArea box;
    box.setText(text);
    box.setSelectionStart(start);
    QCOMPARE(box.selectionLength(), 0);
    box.setSelectionLength(length);
    QTEST(box.selectionStart(), "selStart");
    QTEST(box.selectionLength(), "selLength");
    QTEST(box.selectedText(), "selText");
    QCOMPARE(box.text().mid(box.selectionStart(), box.selectionLength()), box.selectedText());
}

namespace {

// Replaces `removed` units of Text at `at` by `typed`, as the user would by
// selecting and typing.
void edit(TextArea &box, int at, int removed, const QString &typed)
{
    box.setSelectionStart(at);
    box.setSelectionLength(removed);
    QTextCursor cursor = box.editor()->textCursor();
    cursor.insertText(typed);
}

} // namespace

// The word spoken is named by offsets into the text given to the voice; the
// user's edits since then move it, shorten it or remove it, and the user's own
// caret and selection are never touched by it.
void tst_TextArea::spokenWordFollowsEdits_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("start"); // in the text after the edit; -1: nothing shown
    QTest::addColumn<QString>("word");

    // The text is 春眠不觉晓\r\n处处闻啼鸟 and the word spoken is 闻啼 at 9.
    QTest::newRow("no edit") << 0 << 0 << QString() << 9 << u"闻啼"_qs;
    QTest::newRow("typed before it on its line") << 7 << 0 << u"ABC"_qs << 12 << u"闻啼"_qs;
    QTest::newRow("typed on an earlier line") << 0 << 0 << u"XY"_qs << 11 << u"闻啼"_qs;
    QTest::newRow("line break typed before it") << 2 << 0 << u"\n"_qs << 11 << u"闻啼"_qs;
    QTest::newRow("earlier line deleted") << 0 << 7 << QString() << 2 << u"闻啼"_qs;
    QTest::newRow("typed right after it") << 11 << 0 << u"Z"_qs << 9 << u"闻啼"_qs;
    QTest::newRow("typed inside it") << 10 << 0 << u"X"_qs << 9 << u"闻X啼"_qs;
    QTest::newRow("half of it deleted") << 8 << 2 << QString() << 8 << u"啼"_qs;
    QTest::newRow("typed over it") << 9 << 2 << u"听"_qs << -1 << QString();
    QTest::newRow("all deleted") << 0 << 14 << QString() << -1 << QString();
}

void tst_TextArea::spokenWordFollowsEdits()
{
    QFETCH(int, at);
    QFETCH(int, removed);
    QFETCH(QString, typed);
    TextArea box;
    box.setText(u"春眠不觉晓\r\n处处闻啼鸟"_qs);
    box.anchorSpokenText();
    edit(box, at, removed, typed);
    const QString edited = box.text();
    const int caret = qMin(1, box.textLength());
    box.setSelectionStart(caret);
    QSignalSpy changed(&box, &TextArea::spokenWordChanged);

    box.showSpokenWord(9, 2);
    QTEST(box.spokenWordStart(), "start");
    QTEST(box.spokenWordText(), "word");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(box.text(), edited);
    QCOMPARE(box.selectionStart(), caret);
    QCOMPARE(box.selectionLength(), 0);
    const QList<QTextEdit::ExtraSelection> drawn = box.editor()->extraSelections();
    QFETCH(QString, word);
    if (word.isEmpty()) {
        QVERIFY(drawn.isEmpty());
        return;
    }
    QCOMPARE(drawn.size(), 1);
    QCOMPARE(drawn.first().cursor.selectedText(), word);
    // In the colours of a selection.
    QCOMPARE(drawn.first().format.background(), box.editor()->palette().brush(QPalette::Highlight));
    QCOMPARE(drawn.first().format.foreground(),
             box.editor()->palette().brush(QPalette::HighlightedText));
    QCOMPARE(box.text().mid(box.spokenWordStart(), box.spokenWordLength()), word);
}

void tst_TextArea::spokenWordOnScreen_data()
{
    QTest::addColumn<QList<int>>("words"); // offsets of the words heard one after another
    // Lines of 20 characters and a CR LF.
    QTest::newRow("along a line") << QList<int> {0, 2, 4, 6};
    QTest::newRow("to the next line") << QList<int> {2, 24, 46};
    QTest::newRow("far below, scrolled to") << QList<int> {2, 2202, 2224};
    QTest::newRow("back up") << QList<int> {2202, 4};
}

// The highlight as the window paints it after each move (only the lines that
// changed, the rest of the view moved by a copy): the word now heard shows in
// the selection's colour, and nothing of an earlier one stays on screen.
void tst_TextArea::spokenWordOnScreen()
{
    QFETCH(QList<int>, words);
    TextArea box;
    box.resize(320, 200);
    const QColor mark(255, 0, 255);
    QPalette palette = box.editor()->palette();
    palette.setColor(QPalette::Highlight, mark);
    box.editor()->setPalette(palette);
    box.setText(QStringLiteral("天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往\r\n").repeated(200));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    for (const int word : words) {
        box.showSpokenWord(word, 2);
        QCoreApplication::processEvents();
    }
    QCOMPARE(box.spokenWordStart(), words.last());

    const QImage screen = box.screen()->grabWindow(box.winId()).toImage();
    QRect marked;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixelColor(x, y) == mark)
                marked |= QRect(x, y, 1, 1);
        }
    }
    const QTextCursor word = box.editor()->extraSelections().first().cursor;
    QTextCursor at = word;
    at.setPosition(word.selectionStart());
    const QRect start = box.editor()->cursorRect(at);
    at.setPosition(word.selectionEnd());
    const QRect end = box.editor()->cursorRect(at);
    const QRect expected(box.editor()->viewport()->mapTo(&box, start.topLeft()),
                         box.editor()->viewport()->mapTo(&box, end.bottomRight()));
    QVERIFY2(marked.isValid(), "the word heard is not shown");
    QVERIFY2(expected.adjusted(-2, -2, 2, 2).contains(marked),
             qPrintable(QStringLiteral("marked %1,%2 %3x%4, the word at %5,%6 %7x%8")
                            .arg(marked.x())
                            .arg(marked.y())
                            .arg(marked.width())
                            .arg(marked.height())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.width())
                            .arg(expected.height())));
}

// Once shown, the highlight stays on its word while the user types elsewhere,
// and a change of the text's colour, over the word too, moves nothing.
void tst_TextArea::spokenWordMovesWithLaterEdits()
{
    TextArea box;
    box.setText(u"学而时习之\r\n不亦说乎"_qs);
    box.showSpokenWord(7, 2);
    QCOMPARE(box.spokenWordText(), u"不亦"_qs);
    edit(box, 0, 0, u"1234567890"_qs);
    QCOMPARE(box.spokenWordStart(), 17);
    QCOMPARE(box.spokenWordText(), u"不亦"_qs);
    box.setSelectionStart(0);
    box.setSelectionLength(box.textLength());
    box.setSelectionColor(QColor(255, 0, 0));
    box.showSpokenWord(9, 2);
    QCOMPARE(box.spokenWordText(), u"说乎"_qs);
    QCOMPARE(box.spokenWordStart(), 19);
    edit(box, 19, 2, QString());
    QCOMPARE(box.spokenWordStart(), -1);
    QVERIFY(box.editor()->extraSelections().isEmpty()
            || !box.editor()->extraSelections().first().cursor.hasSelection());
}

void tst_TextArea::endOfReadingLeavesCaretAtLastWord()
{
    TextArea box;
    box.setText(u"春眠不觉晓\r\n处处闻啼鸟"_qs);
    box.setSelectionStart(2);
    box.setSelectionLength(2);
    box.endSpokenWord(); // nothing was spoken: the selection stays
    QCOMPARE(box.selectedText(), u"不觉"_qs);

    box.showSpokenWord(9, 2);
    edit(box, 0, 0, u"AB"_qs);
    QSignalSpy changed(&box, &TextArea::spokenWordChanged);
    box.endSpokenWord();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(box.selectionStart(), 11);
    QCOMPARE(box.selectionLength(), 0);
    QCOMPARE(box.spokenWordStart(), -1);
    QVERIFY(box.editor()->extraSelections().isEmpty());
}

// Every character of a real multi-line text, offset by offset: what is
// selected is what Text holds there, down to the last line.
void tst_TextArea::wordsOfCorpusSelectExactly()
{
    const QString text = QString::fromUtf8(testsupport::readCorpus("songci-rare.utf8.txt"));
    TextArea box;
    box.setText(text);
    QCOMPARE(box.text(), text);
    // A character outside the BMP and a CR LF each take two units.
    for (int pos = 0, length = 1; pos < text.size(); pos += length) {
        length = text.at(pos).isHighSurrogate() || text.at(pos) == u'\r' ? 2 : 1;
        box.setSelectionStart(pos);
        box.setSelectionLength(length);
        QCOMPARE(box.selectionStart(), pos);
        QCOMPARE(box.selectedText(), text.mid(pos, length));
    }
}

void tst_TextArea::textChangedUnderSelectionClamps()
{
    TextArea box;
    box.setText(QString(5000, u'长') + u"\r\n尾"_qs);
    box.setSelectionStart(4990);
    box.setSelectionLength(5);
    box.setText(u"短文\r\n本"_qs);
    box.setSelectionStart(4995);
    box.setSelectionLength(3);
    QCOMPARE(box.selectionStart(), 5);
    QCOMPARE(box.selectionLength(), 0);
    box.setSelectionStart(4);
    box.setSelectionLength(3);
    QCOMPARE(box.selectedText(), u"本"_qs);
}

namespace {

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << u"第%1行：学而时习之，不亦说乎。"_qs.arg(i);
    return lines.join(u"\r\n"_qs);
}

// Shows the text in a box far too small for it.
bool showScrolling(TextArea &box, const QString &text)
{
    box.resize(400, 200);
    box.setText(text);
    box.show();
    return QTest::qWaitForWindowExposed(&box);
}

} // namespace

void tst_TextArea::selectionScrollsIntoView()
{
    TextArea box;
    const QString text = numberedLines(3000);
    QVERIFY(showScrolling(box, text));
    QPlainTextEdit *edit = box.editor();
    QCOMPARE(edit->verticalScrollBar()->value(), 0);

    const int target = int(text.indexOf(u"第2900行"_qs));
    box.setSelectionStart(target);
    box.setSelectionLength(6);
    QCOMPARE(box.selectedText(), u"第2900行"_qs);
    QVERIFY(edit->verticalScrollBar()->value() > 0);
    QVERIFY(edit->viewport()->rect().contains(edit->cursorRect()));

    box.setSelectionStart(0);
    QVERIFY(edit->viewport()->rect().contains(edit->cursorRect()));
}

// The spoken word is scrolled into view wherever it is, down or back up, and
// the user's caret stays where it was.
void tst_TextArea::spokenWordScrollsIntoViewCaretStays()
{
    TextArea box;
    const QString text = numberedLines(3000);
    QVERIFY(showScrolling(box, text));
    QPlainTextEdit *edit = box.editor();
    box.setSelectionStart(3);
    const auto wordInView = [&] {
        const QList<QTextEdit::ExtraSelection> drawn = edit->extraSelections();
        return drawn.size() == 1
            && edit->viewport()->rect().contains(edit->cursorRect(drawn.first().cursor));
    };
    for (const QString &line : {u"第2900行"_qs, u"第2910行"_qs, u"第120行"_qs}) {
        const int at = int(text.indexOf(line));
        box.showSpokenWord(at, int(line.size()));
        QCOMPARE(box.spokenWordText(), line);
        QVERIFY2(wordInView(), qPrintable(line));
    }
    QCOMPARE(box.selectionStart(), 3);

    box.setFollowsSpokenWord(false);
    const int value = edit->verticalScrollBar()->value();
    box.showSpokenWord(int(text.indexOf(u"第2000行"_qs)), 6);
    QCOMPARE(edit->verticalScrollBar()->value(), value);
    box.scrollToSpokenWord();
    QVERIFY(wordInView());
}

void tst_TextArea::typedLineBreaksAreCrLf()
{
    TextArea box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.focusEditor();
    QTest::keyClicks(box.editor(), u"ab"_qs);
    QTest::keyClick(box.editor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(box.editor(), u"c"_qs);
    QTest::keyClick(box.editor(), Qt::Key_Return);
    QTest::keyClicks(box.editor(), u"d"_qs);
    QCOMPARE(box.text(), u"ab\r\nc\r\nd"_qs);
    box.setSelectionStart(4);
    box.setSelectionLength(1);
    QCOMPARE(box.selectedText(), u"c"_qs);
}

void tst_TextArea::fontOfWholeText()
{
    TextArea box;
    box.setText(u"字\r\n字"_qs);
    box.setFontName(u"AR PL UKai CN"_qs);
    box.setFontSize(15);
    box.setFontBold(true);
    box.setFontItalic(true);
    box.setFontUnderline(true);
    QCOMPARE(box.fontName(), u"AR PL UKai CN"_qs);
    QCOMPARE(box.fontSize(), 15.0);
    QVERIFY(box.fontBold() && box.fontItalic() && box.fontUnderline());
    const QFont docFont = box.editor()->document()->defaultFont();
    QCOMPARE(docFont.family(), u"AR PL UKai CN"_qs);
    QVERIFY(docFont.bold() && docFont.italic() && docFont.underline());
    box.setFontBold(false);
    QVERIFY(!box.fontBold() && box.fontItalic());
}

void tst_TextArea::selColorColoursSelection()
{
    TextArea box;
    box.setText(u"红字\r\n黑字"_qs);
    box.setSelectionStart(0);
    box.setSelectionLength(2);
    box.setSelectionColor(QColor(255, 0, 0));
    const QTextDocument *doc = box.editor()->document();
    const auto colourAt = [doc](int block) {
        return doc->findBlockByNumber(block).begin().fragment().charFormat().foreground().color();
    };
    QCOMPARE(colourAt(0), QColor(255, 0, 0));
    QVERIFY(colourAt(1) != QColor(255, 0, 0));
    QCOMPARE(box.text(), u"红字\r\n黑字"_qs);
}

void tst_TextArea::editsAndReplacementsAreTold_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("typed") << u"type"_qs << true << false;
    QTest::newRow("deleted") << u"delete"_qs << true << false;
    QTest::newRow("selection coloured") << u"colour"_qs << false << false;
    QTest::newRow("font made bold") << u"bold"_qs << false << false;
    QTest::newRow("caret moved") << u"caret"_qs << false << false;
    QTest::newRow("text set") << u"setText"_qs << false << true;
    QTest::newRow("text set empty") << u"clear"_qs << false << true;
    QTest::newRow("text opened") << u"opened"_qs << false << true;
}

// What was said of the text (a place in it) holds through a change of format
// or of the caret; an edit or a new text undoes it, and the two are told apart.
void tst_TextArea::editsAndReplacementsAreTold()
{
    QFETCH(QString, change);
    TextArea box;
    box.setText(u"第一行\r\n第二行"_qs);
    QSignalSpy edited(&box, &TextArea::textEdited);
    QSignalSpy replaced(&box, &TextArea::textReplaced);
    if (change == u"type") {
        edit(box, 1, 0, u"字"_qs);
    } else if (change == u"delete") {
        edit(box, 1, 2, QString());
    } else if (change == u"colour") {
        box.setSelectionStart(0);
        box.setSelectionLength(3);
        box.setSelectionColor(QColor(255, 0, 0));
    } else if (change == u"bold") {
        box.setFontBold(true);
    } else if (change == u"caret") {
        box.setSelectionStart(5);
    } else if (change == u"setText") {
        box.setText(u"另一段"_qs);
    } else if (change == u"clear") {
        box.setText(QString());
    } else {
        replaceInSteps(box, u"另一段"_qs);
    }
    QTEST(!edited.isEmpty(), "edited");
    QTEST(!replaced.isEmpty(), "replaced");
}

QTEST_MAIN(tst_TextArea)
#include "tst_TextArea.moc"

void tst_TextArea::doubleClickSelectsTheFindersWord_data()
{
    QTest::addColumn<int>("clicked"); // an offset into the second line
    QTest::addColumn<QString>("selected");
    // The finder cuts the line in twos; the first line moves the block's start.
    QTest::newRow("first word") << 0 << u"学而"_qs;
    QTest::newRow("second half of a word") << 3 << u"时习"_qs;
    QTest::newRow("no word there: Qt's own") << 6 << u"abc"_qs;
}

// In a run of hanzi Qt sees one word, the whole paragraph; the word the
// window's finder gives is selected instead.
void tst_TextArea::doubleClickSelectsTheFindersWord()
{
    QFETCH(int, clicked);
    TextArea box;
    box.resize(400, 200);
    box.setText(u"第一行\r\n学而时习之 abc"_qs);
    QStringList lines;
    box.setWordFinder(
        [&](QStringView line, qsizetype at) -> std::optional<std::pair<qsizetype, qsizetype>> {
            lines << line.toString();
            if (at >= 4)
                return std::nullopt;
            return std::make_pair(at / 2 * 2, at / 2 * 2 + 2);
        });
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTextCursor at(box.editor()->document()->findBlockByNumber(1));
    at.setPosition(at.position() + clicked);
    const QRect rect = box.editor()->cursorRect(at);
    const QPoint point(rect.right() + 3, rect.center().y()); // on the character after the caret
    QTest::mouseDClick(box.editor()->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(lines, QStringList {u"学而时习之 abc"_qs});
    QFETCH(QString, selected);
    QCOMPARE(box.selectedText(), selected);
}

void tst_TextArea::showAtTopPutsTheLineFirst_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("firstShown"); // -1: the view ends with the text, the line in it
    QTest::newRow("down the text") << 500 << 500;
    QTest::newRow("back up") << 20 << 20;
    QTest::newRow("the first") << 0 << 0;
    QTest::newRow("near the end") << 998 << -1;
}

void tst_TextArea::showAtTopPutsTheLineFirst()
{
    QFETCH(int, line);
    TextArea box;
    box.resize(400, 300);
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << u"第%1章 风起"_qs.arg(i);
    const QString text = lines.join(u"\r\n"_qs);
    box.setText(text);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setSelectionStart(int(text.size()) / 3); // somewhere else first
    int offset = 0;
    for (int i = 0; i < line; ++i)
        offset += int(lines.at(i).size()) + 2;
    box.showAtTop(offset);
    QCOMPARE(box.selectionStart(), offset);
    QCOMPARE(box.selectionLength(), 0);
    QVERIFY(box.isOffsetVisible(offset));
    const int top = box.editor()->cursorForPosition(QPoint(2, 2)).blockNumber();
    QFETCH(int, firstShown);
    if (firstShown >= 0)
        QCOMPARE(top, firstShown);
    else
        QVERIFY(top < line);
}

void tst_TextArea::clearedTextComesBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asDocument"); // an opened file's text, not a typed one
    QTest::newRow("typed") << u"学而时习之\r\n不亦说乎"_qs << false;
    QTest::newRow("opened") << u"第一章\r\n\r\n正文𠴲"_qs << true;
    QTest::newRow("unbroken run") << QString(3000, u'8') << true;
}

// Clearing is one click on a button next to the others: the text it clears
// comes back whole with undo, and the wrapping with it.
void tst_TextArea::clearedTextComesBack()
{
    QFETCH(QString, text);
    QFETCH(bool, asDocument);
    TextArea box;
    box.show();
    if (asDocument)
        replaceInSteps(box, text);
    else
        box.setText(text);
    const auto wrap = box.editor()->wordWrapMode();
    QSignalSpy replaced(&box, &TextArea::textReplaced);
    box.clearText();
    QCOMPARE(box.text(), QString());
    QCOMPARE(replaced.size(), 1);
    box.focusEditor();
    QTest::keyClick(box.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(box.text(), text);
    QCOMPARE(box.editor()->wordWrapMode(), wrap);
    QVERIFY(!box.undo()); // nothing older: the text was put in, not typed
    QCOMPARE(box.text(), text);
}

void tst_TextArea::unbrokenRunsWrapAnywhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("anywhere");

    const QString digits(5000, u'7');
    const QString words = QStringLiteral("long words but spaces between them ").repeated(200);
    const QString chinese = QStringLiteral("天地玄黄宇宙洪荒，日月盈昃辰宿列张。").repeated(300);
    const QString url = u"https://example.com/"_qs + QString(3000, u'a');
    for (const char *how : {"setText", "opened", "paste"}) {
        const QByteArray h(how);
        QTest::newRow(h + ": digits") << digits << QString::fromLatin1(how) << true;
        QTest::newRow(h + ": url in chinese")
            << chinese + url + chinese << QString::fromLatin1(how) << true;
        QTest::newRow(h + ": english words") << words << QString::fromLatin1(how) << false;
        QTest::newRow(h + ": chinese") << chinese << QString::fromLatin1(how) << false;
    }
    // A run just short of the limit, joined across lines, is no run.
    QTest::newRow("runs broken by lines")
        << (QString(900, u'9') + u"\r\n"_qs).repeated(5) << u"setText"_qs << false;
}

// A run with nowhere to break a line (digits, a URL) took Qt half a minute to
// lay out at word boundaries; such a text is wrapped anywhere, and still wraps.
void tst_TextArea::unbrokenRunsWrapAnywhere()
{
    QFETCH(QString, text);
    QFETCH(QString, how);
    QFETCH(bool, anywhere);
    TextArea box;
    box.resize(400, 300);
    box.show();
    if (how == u"setText") {
        box.setText(text);
    } else if (how == u"opened") {
        replaceInSteps(box, text);
    } else {
        box.setText(u"前文"_qs);
        QTextCursor end = box.editor()->textCursor();
        end.movePosition(QTextCursor::End);
        box.editor()->setTextCursor(end);
        box.editor()->insertPlainText(text);
        text.prepend(u"前文"_qs);
    }
    const auto expected =
        anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    QCOMPARE(box.editor()->wordWrapMode(), expected);
    QCOMPARE(box.editor()->document()->defaultTextOption().wrapMode(), expected);
    QCOMPARE(box.text(), text);
    // Wrapped, not cut off or left on one line.
    const QTextBlock first = box.editor()->document()->firstBlock();
    box.editor()->document()->documentLayout()->blockBoundingRect(first);
    QVERIFY2(first.layout()->lineCount() > 1,
             qPrintable(QString::number(first.layout()->lineCount())));

    // A new ordinary text is wrapped at word boundaries again.
    box.setText(u"平常的文字。"_qs);
    QCOMPARE(box.editor()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}
