#include "LongParagraphs.h"
#include "TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest>

using ui::TextArea;
using ui::longparagraphs::kLongestBlock;

namespace {

const QString kHeading = QStringLiteral("第一章\r\n");

// A novel that lost its line breaks: one paragraph of about 290 K characters,
// with sentence ends, spaces, and a character outside the BMP now and then.
QString longParagraph()
{
    return QStringLiteral("天地玄黄宇宙洪荒，日月盈昃辰宿列张。Hello 𠴲").repeated(11000);
}

// Without a sentence end or a space: the cuts fall anywhere, never inside a
// character.
QString unbrokenParagraph()
{
    return QStringLiteral("字𠴲").repeated(60000);
}

void putIn(TextArea &box, const QString &text, const QString &how)
{
    if (how == u"setText") {
        box.setText(text);
    } else if (how == u"opened") {
        box.beginReplacing(TextArea::prepareText(text));
        while (box.replaceStep()) { }
    } else { // pasted after the heading
        box.setText(kHeading);
        QTextCursor end = box.editor()->textCursor();
        end.movePosition(QTextCursor::End);
        box.editor()->setTextCursor(end);
        QApplication::clipboard()->setText(text.mid(kHeading.size()));
        box.editor()->paste();
    }
}

// The offset in Text where a block starts: the heading's line break is a
// CR LF there, every later separator of the paragraph nothing.
int textOffsetOf(const QTextBlock &block)
{
    return block.position() + 1 - (block.blockNumber() - 1);
}

QTextBlock blockAfterCut(TextArea &box, int cut)
{
    return box.editor()->document()->findBlockByNumber(2 + cut);
}

void placeCaret(TextArea &box, int position)
{
    QTextCursor at = box.editor()->textCursor();
    at.setPosition(position);
    box.editor()->setTextCursor(at);
}

} // namespace

// A paragraph far longer than a block is held as blocks of about a block's
// length, and to the rest of the program it is still one line: the text, its
// offsets and selections are those of the text put in, whichever way it went
// in, and stay so through edits.
class tst_LongParagraphs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heldAsBlocksReadAsOneLine_data();
    void heldAsBlocksReadAsOneLine();
    void editsAtACut_data();
    void editsAtACut();
    void arrowsStepOverACut();
    void copiedWithoutCuts();
    void spokenAcrossCuts();
    void ordinaryTextIsNotCut();
};

void tst_LongParagraphs::heldAsBlocksReadAsOneLine_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<int>("at"); // where an edit goes, in hundredths of the paragraph
    for (const char *how : {"setText", "opened", "pasted"}) {
        const QByteArray h(how);
        QTest::newRow(h + ": sentences, edit at the start")
            << QString::fromLatin1(how) << longParagraph() << 0;
        QTest::newRow(h + ": sentences, edit in the middle")
            << QString::fromLatin1(how) << longParagraph() << 50;
        QTest::newRow(h + ": no break anywhere, edit near the end")
            << QString::fromLatin1(how) << unbrokenParagraph() << 99;
    }
}

void tst_LongParagraphs::heldAsBlocksReadAsOneLine()
{
    QFETCH(QString, how);
    QFETCH(QString, paragraph);
    QFETCH(int, at);
    const QString text = kHeading + paragraph + u"\r\n尾"_qs;
    TextArea box;
    box.resize(400, 300);
    box.show();
    putIn(box, text, how);
    QCOMPARE(box.text(), text);
    QCOMPARE(box.textLength(), int(text.size()));

    const QTextDocument &document = *box.editor()->document();
    QVERIFY(document.blockCount() > paragraph.size() / kLongestBlock + 2);
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        QVERIFY2(block.length() <= kLongestBlock + 1, qPrintable(QString::number(block.length())));
        // A cut never splits a character.
        QVERIFY(block.text().isEmpty() || !block.text().front().isLowSurrogate());
    }

    // Every cut is a place like any other: a selection over it is the text's.
    for (int cut = 0; cut < 3; ++cut) {
        const int offset = textOffsetOf(blockAfterCut(box, cut));
        const int start = offset - 2 - int(text.at(offset - 2).isLowSurrogate());
        const int length = 5 + int(text.at(start + 5).isLowSurrogate());
        box.setSelectionStart(start);
        box.setSelectionLength(length);
        QCOMPARE(box.selectionStart(), start);
        QCOMPARE(box.selectionLength(), length);
        QCOMPARE(box.selectedText(), text.mid(start, length));
    }

    const int editAt = int(kHeading.size() + paragraph.size() * at / 100);
    box.setSelectionStart(editAt);
    box.setSelectionLength(3);
    QApplication::clipboard()->setText(u"WWW\n𡋯"_qs);
    box.editor()->paste();
    QString expected = text;
    expected.replace(editAt, 3, u"WWW\r\n𡋯"_qs);
    QCOMPARE(box.text(), expected);
    QCOMPARE(box.textLength(), int(expected.size()));
    const int later = qMin(editAt + 40, int(expected.size()) - 3);
    box.setSelectionStart(later);
    box.setSelectionLength(3);
    QCOMPARE(box.selectionStart(), later);
    QCOMPARE(box.selectedText(), expected.mid(later, 3));
    QVERIFY(box.undo());
    QCOMPARE(box.text(), text);
}

void tst_LongParagraphs::editsAtACut_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("from"); // in units after the cut's offset
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("added");
    QTest::newRow("backspace at the cut") << u"backspace"_qs << -1 << 1 << QString();
    QTest::newRow("delete before the cut") << u"delete"_qs << 0 << 1 << QString();
    QTest::newRow("return after the cut") << u"return"_qs << 5 << 0 << u"\r\n"_qs;
    QTest::newRow("return at the cut") << u"return at"_qs << 0 << 0 << u"\r\n"_qs;
    QTest::newRow("paste of lines after the cut") << u"paste"_qs << 5 << 0 << u"甲\r\n乙\r\n"_qs;
    QTest::newRow("typing after the cut") << u"type"_qs << 5 << 0 << u"ab"_qs;
}

// What a key does at a cut is what it does anywhere in a line; undo takes it
// back to the text as it was.
void tst_LongParagraphs::editsAtACut()
{
    QFETCH(QString, action);
    QFETCH(int, from);
    QFETCH(int, removed);
    QFETCH(QString, added);
    const QString text = kHeading + longParagraph();
    TextArea box;
    box.resize(400, 300);
    box.show();
    box.setText(text);
    const QTextBlock cut = blockAfterCut(box, 1);
    const int offset = textOffsetOf(cut);
    QPlainTextEdit *editor = box.editor();
    editor->setFocus();
    if (action == u"backspace") {
        placeCaret(box, cut.position());
        QTest::keyClick(editor, Qt::Key_Backspace);
    } else if (action == u"delete") {
        placeCaret(box, cut.position() - 1);
        QTest::keyClick(editor, Qt::Key_Delete);
    } else if (action == u"return" || action == u"return at") {
        placeCaret(box, cut.position() + from);
        QTest::keyClick(editor, Qt::Key_Return);
    } else if (action == u"paste") {
        placeCaret(box, cut.position() + from);
        QApplication::clipboard()->setText(u"甲\n乙\n"_qs);
        editor->paste();
    } else {
        placeCaret(box, cut.position() + from);
        QTest::keyClicks(editor, added);
    }
    // A character outside the BMP goes whole.
    if (removed > 0 && text.at(offset + from).isLowSurrogate()) {
        --from;
        ++removed;
    } else if (removed > 0 && text.at(offset + from).isHighSurrogate()) {
        ++removed;
    }
    QString expected = text;
    expected.replace(offset + from, removed, added);
    QCOMPARE(box.text(), expected);
    QCOMPARE(box.textLength(), int(expected.size()));
    QCOMPARE(box.selectionStart(), offset + from + int(added.size()));

    while (box.undo()) { }
    QCOMPARE(box.text(), text);
    QCOMPARE(box.textLength(), int(text.size()));
}

// The caret crosses a cut in one press, as it crosses any character.
void tst_LongParagraphs::arrowsStepOverACut()
{
    const QString text = kHeading + longParagraph();
    TextArea box;
    box.resize(400, 300);
    box.show();
    box.setText(text);
    const QTextBlock cut = blockAfterCut(box, 0);
    const int offset = textOffsetOf(cut);
    const int before = text.at(offset - 1).isLowSurrogate() ? 2 : 1;
    const int after = text.at(offset).isHighSurrogate() ? 2 : 1;
    QPlainTextEdit *editor = box.editor();
    editor->setFocus();
    placeCaret(box, cut.position());
    QTest::keyClick(editor, Qt::Key_Left);
    QCOMPARE(box.selectionStart(), offset - before);
    QTest::keyClick(editor, Qt::Key_Right);
    QCOMPARE(box.selectionStart(), offset);
    QTest::keyClick(editor, Qt::Key_Right);
    QCOMPARE(box.selectionStart(), offset + after);
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(box.selectedText(), text.mid(offset - before, before + after));
}

void tst_LongParagraphs::copiedWithoutCuts()
{
    const QString text = kHeading + longParagraph();
    TextArea box;
    box.setText(text);
    const int offset = textOffsetOf(blockAfterCut(box, 0));
    box.setSelectionStart(offset - 30);
    box.setSelectionLength(60);
    box.editor()->copy();
    QCOMPARE(QApplication::clipboard()->text(), text.mid(offset - 30, 60));
    // A copy from the heading on keeps its line break.
    box.setSelectionStart(0);
    box.setSelectionLength(offset + 2);
    box.editor()->copy();
    QCOMPARE(QApplication::clipboard()->text(),
             text.left(offset + 2).replace(u"\r\n"_qs, u"\n"_qs));
}

// Read in parts, the text is the text, and the spoken word over a cut is the
// word, also after an edit before it.
void tst_LongParagraphs::spokenAcrossCuts()
{
    const QString text = kHeading + longParagraph() + u"\r\n尾"_qs;
    TextArea box;
    box.setText(text);
    TextArea::SpokenPart part = box.beginSpokenText(2, -1, 1000);
    QString read = part.text;
    while (!part.last) {
        part = box.nextSpokenText();
        QCOMPARE(part.textOffset, 2 + int(read.size()));
        read += part.text;
    }
    QCOMPARE(read, text.mid(2));

    for (int cut = 0; cut < 4; ++cut) {
        const int offset = textOffsetOf(blockAfterCut(box, cut));
        box.showSpokenWord(offset - 2, 4);
        QCOMPARE(box.spokenWordStart(), offset - 2);
        QCOMPARE(box.spokenWordText(), text.mid(offset - 2, 4));
    }
    const int offset = textOffsetOf(blockAfterCut(box, 2));
    box.setSelectionStart(kHeading.size() + 3);
    box.editor()->textCursor().insertText(u"新"_qs);
    box.showSpokenWord(offset - 2, 4);
    QCOMPARE(box.spokenWordStart(), offset - 1);
    QCOMPARE(box.spokenWordText(), text.mid(offset - 2, 4));
}

// Lines up to a block's length go in as they are, one block each.
void tst_LongParagraphs::ordinaryTextIsNotCut()
{
    const QString line = QString(kLongestBlock, u'字');
    const QString text = (line + u"\r\n"_qs).repeated(3);
    TextArea box;
    box.setText(text);
    QCOMPARE(box.editor()->document()->blockCount(), 4);
    QCOMPARE(box.text(), text);
    const TextArea::PreparedText prepared = TextArea::prepareText(text);
    QVERIFY(prepared.cuts.isEmpty());
    QCOMPARE(prepared.text, text);
}

QTEST_MAIN(tst_LongParagraphs)
#include "tst_LongParagraphs.moc"
