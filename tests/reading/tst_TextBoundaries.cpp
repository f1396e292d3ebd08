/*
 * Checks which offset TextBoundaries returns when asked for the start of a sentence or paragraph,
 * or for the next or previous one. Each row of moves_data carries question and answer as marks
 * inside its text. The test function takes the marks out, turns them into offsets in the remaining
 * text, asks for the row's move and compares the result.
 */
#include "TextBoundaries.h"

#include <QtTest>

using Unit = TextBoundaries::Unit;

// Lets a Unit travel through a test data column.
Q_DECLARE_METATYPE(TextBoundaries::Unit)

// A case's text marks the offset asked about with | and the expected start
// with ^ (both removed before asking); no ^ means -1. Where both fall on one
// character, | comes first.
class tst_TextBoundaries : public QObject
{
    Q_OBJECT

public:
    enum class Move { Start, Next, Previous };

private Q_SLOTS:
    void moves_data();
    void moves();
};

void tst_TextBoundaries::moves_data()
{
    // The move goes through the table as an int and is cast back in the test, as only Unit is
    // declared as a metatype.
    QTest::addColumn<int>("move");
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<QString>("marked");
    const auto row = [](const char *name, Move move, Unit unit, const char *marked) {
        QTest::newRow(name) << int(move) << unit << QString::fromUtf8(marked);
    };
    const Unit s = Unit::Sentence;
    const Unit p = Unit::Paragraph;
    using enum Move;

    // Worked through: with the marks gone the second sentence starts at 6 and the question is
    // asked at 9, so start is to return 6.
    row("start: middle of a sentence", Start, s, "今天天气好。^我们去|公园。");
    row("start: on the first character", Start, s, "今天天气好。|^我们去公园。");
    row("start: on its closing mark", Start, s, "^今天天气好|。我们去公园。");
    row("start: a quote closes after the mark", Start, s, "他说：“走吧。”^我|们走了。");
    row("start: the quote is the sentence's", Start, s, "^他说：“走吧。|”我们走了。");
    // The answer may lie after the question: asked at 3, the first of two blanks, start gives 5.
    row("start: blanks between belong to the next", Start, s, "走吧。|  ^我们");
    row("start: novel indent skipped", Start, s, "第一章\r\n|　　^话说天下大势。");
    row("start: a line break ends a sentence", Start, s, "第一章 风起\r\n^天|下大势");
    row("start: a decimal point is no end", Start, s, "^涨了3.|6%。");
    row("start: an address is no end", Start, s, "^打开www.bai|du.com看看");
    row("start: a Latin full stop before a blank", Start, s, "I came. ^He l|eft.");
    row("start: ellipsis run", Start, s, "他想……^算|了。");
    row("start: a bracket alone ends nothing", Start, s, "^他（张三）来|了。");
    // Only blanks follow, so there is no sentence to start and the answer is -1.
    row("start: trailing blanks", Start, s, "走吧。\r\n  |");
    row("start: empty text", Start, s, "|");

    row("next: the following sentence", Next, s, "今天|天气好。^我们去公园。");
    row("next: from the first character", Next, s, "|今天天气好！^我们去公园？");
    row("next: past the closing quote", Next, s, "他说：“走|吧！”^我们走了。");
    row("next: over the line break and indent", Next, s, "天下|大势。\r\n\r\n　　^分久必合");
    row("next: in the last sentence", Next, s, "今天天气好。我们去|公园。");
    row("next: the last sentence has no mark", Next, s, "今天天气好。我们去|公园");
    // The blanks already count as part of the second sentence, so next goes past it to offset 9,
    // not to its first character at 5.
    row("next: from blanks between", Next, s, "走吧。|  我们走。^好");
    row("next: semicolons end clauses", Next, s, "一|是读书；^二是写字");

    row("previous: the sentence before", Previous, s, "^今天天气好。我们去|公园。");
    // Asked exactly at a start, previous steps back a whole sentence and does not return the place
    // it was asked from.
    row("previous: from a sentence's start", Previous, s, "^今天天气好。|我们去公园。");
    // Within the first sentence previous gives that sentence's own start, not -1; the first
    // paragraph behaves alike.
    row("previous: in the first sentence", Previous, s, "^今天天|气好。我们去公园。");
    row("previous: over a blank line", Previous, s, "^天下大势。\r\n\r\n　　分|久必合");
    row("previous: from the text's end", Previous, s, "今天天气好。^我们去公园。\r\n|");
    row("previous: blanks only", Previous, s, " \r\n |");

    row("paragraph start: its first line's words", Start, p,
        "第一章\r\n　　^话说天下|大势。分久必合");
    row("paragraph next: the next line", Next, p, "话说天|下大势。分久必合。\r\n　　^合久必分");
    row("paragraph next: blank lines skipped", Next, p, "话|说\r\n\r\n \r\n^第二段");
    row("paragraph next: LF alone", Next, p, "话|说\n^第二段");
    row("paragraph next: in the last", Next, p, "第一段\r\n第二|段");
    row("paragraph previous: the one before", Previous, p, "^第一段\r\n\r\n　　第二|段");
    row("paragraph previous: from its start", Previous, p, "^第一段\r\n|第二段");
    row("paragraph previous: in the first", Previous, p, "\r\n　　^第一|段\r\n第二段");
}

void tst_TextBoundaries::moves()
{
    QFETCH(int, move);
    QFETCH(Unit, unit);
    QFETCH(QString, marked);
    qsizetype asked = marked.indexOf(u'|');
    QVERIFY2(asked >= 0, "a case marks its offset with |");
    marked.remove(asked, 1);
    // Looked up after the | is gone, so this offset needs no correction of its own.
    qsizetype expected = marked.indexOf(u'^');
    if (expected >= 0) {
        marked.remove(expected, 1);
        // Removing a ^ that stood earlier moves the question back by one, as from 10 to 9 in the
        // first row. With |^ both offsets are equal and nothing shifts, which is why | comes first
        // there.
        if (expected < asked)
            --asked;
    }
    const TextBoundaries boundaries(marked);
    // Neither an offset nor the -1 for "none", so a move that the switch does not handle cannot
    // pass by chance.
    int found = -2;
    switch (Move(move)) {
    case Move::Start:
        found = boundaries.start(unit, int(asked));
        break;
    case Move::Next:
        found = boundaries.next(unit, int(asked));
        break;
    case Move::Previous:
        found = boundaries.previous(unit, int(asked));
        break;
    }
    QCOMPARE(found, int(expected));
}

// Runs without an application object; these string lookups need no event loop.
QTEST_APPLESS_MAIN(tst_TextBoundaries)
#include "tst_TextBoundaries.moc"
