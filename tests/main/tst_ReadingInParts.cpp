#include "MainWindowFixture.h"
#include "ReaderCommands.h"
#include "ReadingController.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using speech::fake::FakeVoice;
using testsupport::controls;
using testsupport::MainWindowFixture;

// A long text is handed to the voice in parts while it is read, so that the
// first words come at once: the user hears, sees highlighted and can stop the
// text as if it had been handed over whole, and edits made before a part was
// taken are read as edited.
class tst_ReadingInParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void partsReadAsTheText_data();
    void partsReadAsTheText();
    void editsBeforeThePartIsTaken_data();
    void editsBeforeThePartIsTaken();
    void endedBeforeTheRest_data();
    void endedBeforeTheRest();
};

namespace {

// Many lines: the text runs over several parts, each cut inside a line.
QString manyLines()
{
    QStringList lines;
    for (int i = 0; i < 1200; ++i)
        lines << u"第%1行：学而时习之，不亦说乎？"_qs.arg(i);
    return lines.join(u"\r\n"_qs);
}

// The first offset from `at` on that is not on the LF of a CR LF.
int clearOfLineBreaks(const QString &text, int at)
{
    while (at > 0 && at < text.size() && text.at(at - 1) == u'\r')
        ++at;
    return at;
}

// The window shown with the text in it, its voice saying every letter as a
// word; null when the window does not show.
ui::TextArea *showWith(MainWindowFixture &f, const QString &text)
{
    if (!f.show())
        return nullptr;
    ui::TextArea *box = controls(*f.window).textArea;
    box->setText(text);
    f.voice().setScriptFromText(true);
    return box;
}

// The reading went on and has ended.
bool ended(const QSignalSpy &states)
{
    return states.size() >= 2 && states.last().first().value<ReadingState>() == ReadingState::Idle;
}

// What the voice was handed since the last text it began, the parts joined,
// and whether the last part came.
std::pair<QString, bool> handedOn(const QStringList &log)
{
    QString text;
    bool last = false;
    for (const QString &line : log) {
        if (line.startsWith(u"beginSaying:") || line.startsWith(u"say:")) {
            text = line.mid(line.indexOf(u':') + 1);
            last = line.startsWith(u"say:");
        } else if (line.startsWith(u"sayMore:")) {
            text += line.mid(line.indexOf(u':') + 1);
        } else if (line.startsWith(u"sayMore(last):")) {
            text += line.mid(line.indexOf(u':') + 1);
            last = true;
        }
    }
    return {text, last};
}

// Each word the voice names (at an offset into the text it was handed) is
// highlighted as that word of the text, in order.
struct HighlightCheck
{
    HighlightCheck(FakeVoice &voice, ui::TextArea &box)
    {
        // Connected after the window, so it sees the highlight the window made.
        QObject::connect(&voice, &FakeVoice::sayingWord, &context, [this, &box](int pos, int len) {
            words << qMakePair(pos, box.spokenWordText());
        });
    }
    QString fault(const QString &spoken) const
    {
        int before = -1;
        for (const auto &[pos, shown] : words) {
            if (pos <= before || shown != spoken.mid(pos, shown.size()) || shown.isEmpty())
                return u"word %1 shown as \"%2\""_qs.arg(pos).arg(shown);
            before = pos;
        }
        return {};
    }
    QObject context;
    QList<QPair<int, QString>> words;
};

} // namespace

void tst_ReadingInParts::partsReadAsTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length"); // of the selection read; 0 reads from the caret on

    const QString lines = manyLines();
    QTest::newRow("from the start") << lines << 0 << 0;
    QTest::newRow("from the caret in a later part")
        << lines << clearOfLineBreaks(lines, 12001) << 0;
    QTest::newRow("a selection over several parts")
        << lines << clearOfLineBreaks(lines, 3000) << 9000;
    // A pair of surrogates where the first part would end: it goes whole into the next.
    QTest::newRow("one long line, a pair at the first cut")
        << QString(4095, u'长') + u"𠴲"_qs + QString(15000, u'文') << 0 << 0;
}

// The parts joined are the text that would have been handed over whole; the
// highlight follows the words across every join, and the reading ends once,
// with the caret at its last word.
void tst_ReadingInParts::partsReadAsTheText()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, length);
    MainWindowFixture f;
    ui::TextArea *const shown = showWith(f, text);
    QVERIFY(shown);
    ui::TextArea &box = *shown;
    box.setSelectionStart(offset);
    box.setSelectionLength(length);
    QSignalSpy states(&f.window->reading(), &ReadingController::stateChanged);
    HighlightCheck highlights(f.voice(), box);

    f.window->commands().trigger(ReaderCommands::ReadFromHere);
    QTRY_VERIFY_WITH_TIMEOUT(ended(states), 60000);
    QVERIFY(!controls(*f.window).stopButton->isEnabled());

    const auto [spoken, complete] = handedOn(f.platform.log);
    QVERIFY(complete);
    QVERIFY(!f.platform.log.filter(u"sayMore"_qs).isEmpty()); // it did come in parts
    const QString expected = length > 0 ? text.mid(offset, length) : text.mid(offset);
    QCOMPARE(spoken.size(), expected.size());
    QVERIFY(spoken == expected);
    const QString fault = highlights.fault(spoken);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(!highlights.words.isEmpty());
    qsizetype lastLetter = expected.size() - 1;
    while (!expected.at(lastLetter).isLetterOrNumber())
        --lastLetter;
    QCOMPARE(highlights.words.last().first, int(lastLetter));
    // The caret is left at it, counted from the start of the text area's text.
    QCOMPARE(box.selectionStart(), offset + int(lastLetter));
    QCOMPARE(states.count(), 2); // Reading, then Idle once at the end
    QCOMPARE(states.last().first().value<ReadingState>(), ReadingState::Idle);
}

void tst_ReadingInParts::editsBeforeThePartIsTaken_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("readAsEdited"); // else as the text was at the press

    QTest::newRow("typed in the first part") << 100 << 0 << u"ABC"_qs << false;
    QTest::newRow("typed in a later part") << 10000 << 0 << u"ABC"_qs << true;
    QTest::newRow("deleted in a later part") << 20000 << 30 << QString() << true;
    QTest::newRow("line break typed in a later part") << 9000 << 0 << u"\n"_qs << true;
}

// Edits made before the rest is taken: the first part is read as it was when
// 朗读 was pressed, the rest as the text is when each part is taken; every
// highlight is the word the voice says, wherever the edits moved it.
void tst_ReadingInParts::editsBeforeThePartIsTaken()
{
    QFETCH(int, at);
    QFETCH(int, removed);
    QFETCH(QString, typed);
    QFETCH(bool, readAsEdited);
    MainWindowFixture f;
    const QString text = manyLines();
    ui::TextArea *const shown = showWith(f, text);
    QVERIFY(shown);
    ui::TextArea &box = *shown;
    HighlightCheck highlights(f.voice(), box);
    QSignalSpy states(&f.window->reading(), &ReadingController::stateChanged);

    controls(*f.window).readButton->click();
    // Before the event loop turns: nothing but the first part is taken yet.
    box.setSelectionStart(at);
    box.setSelectionLength(removed);
    if (typed.isEmpty())
        QTest::keyClick(box.editor(), Qt::Key_Delete);
    else if (typed == u"\n")
        QTest::keyClick(box.editor(), Qt::Key_Return);
    else
        QTest::keyClicks(box.editor(), typed);
    const QString edited = box.text();
    QVERIFY(edited != text);
    QTRY_VERIFY_WITH_TIMEOUT(ended(states), 60000);

    const auto [spoken, complete] = handedOn(f.platform.log);
    QVERIFY(complete);
    QVERIFY(spoken == (readAsEdited ? edited : text));
    QCOMPARE(box.text(), edited);
    // In the first part, the words after the edit are shown where it moved them.
    const QString fault = highlights.fault(spoken);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(!highlights.words.isEmpty());
}

void tst_ReadingInParts::endedBeforeTheRest_data()
{
    QTest::addColumn<bool>("readAgain"); // else stopped
    QTest::newRow("stopped during the first part") << false;
    QTest::newRow("read again from a later place") << true;
}

// A reading stopped or replaced while its first part is heard takes nothing
// more of its text: no part of it goes to the voice after that.
void tst_ReadingInParts::endedBeforeTheRest()
{
    QFETCH(bool, readAgain);
    MainWindowFixture f;
    const QString text = manyLines();
    ui::TextArea *const shown = showWith(f, text);
    QVERIFY(shown);
    ui::TextArea &box = *shown;
    QSignalSpy states(&f.window->reading(), &ReadingController::stateChanged);

    controls(*f.window).readButton->click();
    QTRY_COMPARE(f.window->reading().state(), ReadingState::Reading);
    const int again = clearOfLineBreaks(text, 22000);
    if (readAgain) {
        box.setSelectionStart(again);
        states.clear();
        f.window->commands().trigger(ReaderCommands::ReadFromHere);
        QTRY_VERIFY_WITH_TIMEOUT(ended(states), 60000);
        const auto [spoken, complete] = handedOn(f.platform.log);
        QVERIFY(complete);
        QVERIFY(spoken == text.mid(again));
        return;
    }
    controls(*f.window).stopButton->click();
    const qsizetype stoppedAt = f.platform.log.lastIndexOf(u"stop"_qs);
    QVERIFY(stoppedAt >= 0);
    QTest::qWait(200);
    QCOMPARE(f.platform.log.mid(stoppedAt).filter(u"sayMore"_qs), QStringList());
    QCOMPARE(f.window->reading().state(), ReadingState::Idle);
    QCOMPARE(states.last().first().value<ReadingState>(), ReadingState::Idle);
    QCOMPARE(box.spokenWordStart(), -1);
}

QTEST_MAIN(tst_ReadingInParts)
#include "tst_ReadingInParts.moc"
