#include "MainWindowFixture.h"
#include "ReaderCommands.h"
#include "ReadingController.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using testsupport::controls;

using speech::fake::FakeVoice;
using testsupport::MainWindowFixture;
using Event = FakeVoice::Event;

// The speech buttons follow the voice's stream events and the user's presses,
// and each word event highlights its word in the text area, wherever the
// user's typing meanwhile has moved it.
class tst_ReadingState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateTable_data();
    void stateTable();
    void wordHighlights_data();
    void wordHighlights();
    void wordsOfAWholeTextStayInStep_data();
    void wordsOfAWholeTextStayInStep();
    void textReplacedWhileReading();
    void typingWhileReadingKeepsTheText();
};

void tst_ReadingState::stateTable_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("speechButtons"); // Stop and Pause/Resume enabled
    QTest::addColumn<QString>("caption");

    const auto row = [](const char *name, const char *steps, bool enabled, const QString &caption) {
        QTest::newRow(name) << QString::fromLatin1(steps).split(u' ', Qt::SkipEmptyParts) << enabled
                            << caption;
    };
    row("start-up is idle", "", false, u"暂停"_qs);
    row("start: speaking", "start", true, u"暂停"_qs);
    row("end: idle", "start end", false, u"暂停"_qs);
    row("pause", "start pause", true, u"恢复"_qs);
    row("resume", "start pause resume", true, u"暂停"_qs);
    row("ends by itself after pause and resume", "start pause resume end", false, u"暂停"_qs);
    row("ends while paused", "start pause end", false, u"暂停"_qs);
    row("stop while paused", "start pause stop", false, u"暂停"_qs);
    row("reset while paused", "start pause reset", false, u"暂停"_qs);
    // A stream that starts while the voice is held is held too: Resume lets it be heard.
    row("start from paused", "start pause start", true, u"恢复"_qs);
    row("end twice", "start end end", false, u"暂停"_qs);
    row("stop then a late end", "start stop end", false, u"暂停"_qs);
}

void tst_ReadingState::stateTable()
{
    QFETCH(QStringList, steps);
    MainWindowFixture f;
    QVERIFY(f.show());
    MainWindow &w = *f.window;
    controls(w).textArea->setText(u"一段文字"_qs);
    for (const QString &step : steps) {
        if (step == u"start")
            f.voice().emitStart();
        else if (step == u"end")
            f.voice().emitEnd();
        else if (step == u"pause" || step == u"resume")
            controls(w).pauseButton->click();
        else if (step == u"stop")
            controls(w).stopButton->click();
        else if (step == u"reset")
            controls(w).resetButton->click();
        QVERIFY(controls(w).readButton->isEnabled());
    }
    QTEST(controls(w).stopButton->isEnabled(), "speechButtons");
    QTEST(controls(w).pauseButton->isEnabled(), "speechButtons");
    QTEST(controls(w).pauseButton->text(), "caption");
    // The buttons show their commands' actions, which every other front end sees.
    QTEST(w.commands().action(ReaderCommands::Stop)->isEnabled(), "speechButtons");
    QTEST(w.commands().action(ReaderCommands::PauseResume)->isEnabled(), "speechButtons");
    QTEST(w.commands().action(ReaderCommands::PauseResume)->text(), "caption");
}

void tst_ReadingState::wordHighlights_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("selected");

    const QString text = u"子曰：学而时习之。\r\nHello 2024 年\r\n𠴲𡋯字词"_qs;
    QTest::newRow("first word from 0") << text << 0 << 2 << u"子曰"_qs;
    QTest::newRow("after a crlf") << text << 11 << 5 << u"Hello"_qs;
    QTest::newRow("number") << text << 17 << 4 << u"2024"_qs;
    QTest::newRow("non-BMP word") << text << 25 << 4 << u"𠴲𡋯"_qs;
    QTest::newRow("after non-BMP") << text << 29 << 2 << u"字词"_qs;
    QTest::newRow("past the end") << text << 500 << 3 << QString();
    QTest::newRow("runs over the end") << text << 29 << 50 << u"字词"_qs;
}

void tst_ReadingState::wordHighlights()
{
    QFETCH(QString, text);
    MainWindowFixture f;
    QVERIFY(f.show());
    controls(*f.window).textArea->setText(text);
    controls(*f.window).readButton->click();
    f.voice().emitStart();
    QFETCH(int, pos);
    QFETCH(int, length);
    f.voice().emitWord(pos, length);
    QTEST(controls(*f.window).textArea->spokenWordText(), "selected");
    // The user's caret stays where it was.
    QCOMPARE(controls(*f.window).textArea->selectionStart(), 0);
    QCOMPARE(controls(*f.window).textArea->selectionLength(), 0);
    QVERIFY(controls(*f.window).textArea->editor()->hasFocus());
}

// The fake engine reports every word of a real text, as a voice would: each
// highlight is the word the event named, they move forward to the end, and
// the caret is left at the last one.
void tst_ReadingState::wordsOfAWholeTextStayInStep_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("lunyu, many lines") << u"lunyu.utf8.txt"_qs;
    QTest::newRow("rare characters outside the BMP") << u"songci-rare.utf8.txt"_qs;
}

void tst_ReadingState::wordsOfAWholeTextStayInStep()
{
    QFETCH(QString, file);
    const QString text = QString::fromUtf8(testsupport::readCorpus(file));
    QList<Event> script;
    for (int pos = 0, length = 1; pos < text.size(); pos += length) {
        length = text.at(pos).isHighSurrogate() ? 2 : 1;
        if (text.at(pos).isLetterOrNumber())
            script << Event {Event::Word, pos, length};
    }

    MainWindowFixture f;
    QVERIFY(f.show());
    controls(*f.window).textArea->setText(text);
    f.voice().setScript(script);
    int heard = 0;
    int last = -1;
    QString mismatch;
    // Connected after the wrapper, so it sees the highlight the wrapper made.
    connect(&f.voice(), &FakeVoice::sayingWord, this, [&](int pos, int length) {
        ++heard;
        const QString selected = controls(*f.window).textArea->spokenWordText();
        if (mismatch.isEmpty() && (selected != text.mid(pos, length) || pos <= last))
            mismatch = QStringLiteral("word at %1: %2").arg(pos).arg(selected);
        last = pos;
    });
    controls(*f.window).readButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!controls(*f.window).stopButton->isEnabled() && heard > 0, 60000);
    QCOMPARE(mismatch, QString());
    QCOMPARE(heard, script.size());
    QCOMPARE(controls(*f.window).textArea->selectionStart(), script.last().position);
}

// A text imported while another is read replaces the words being spoken:
// nothing is highlighted for them, and the new text is left as it is.
void tst_ReadingState::textReplacedWhileReading()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::TextArea &box = *controls(*f.window).textArea;
    box.setText(QString(3000, u'长'));
    controls(*f.window).readButton->click();
    f.voice().emitStart();
    f.voice().emitWord(2990, 2);
    QCOMPARE(box.spokenWordStart(), 2990);
    box.setText(u"新的\r\n短文"_qs);
    f.voice().emitWord(2995, 2);
    QCOMPARE(box.spokenWordStart(), -1);
    f.voice().emitWord(4, 2);
    QCOMPARE(box.spokenWordStart(), -1);
    f.voice().emitEnd();
    QVERIFY(!controls(*f.window).stopButton->isEnabled());
    QCOMPARE(box.text(), u"新的\r\n短文"_qs);
}

// Keys typed during a reading go where the user's caret is and replace
// nothing; the highlight keeps to the word the voice speaks, and Stop leaves
// the caret at the last spoken word.
void tst_ReadingState::typingWhileReadingKeepsTheText()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    ui::TextArea &box = *controls(*f.window).textArea;
    const QString text = u"子曰：学而时习之，不亦说乎？\r\n有朋自远方来"_qs;
    box.setText(text);
    box.setSelectionStart(0);
    controls(*f.window).readButton->click();
    f.voice().emitStart();
    f.voice().emitWord(7, 1);
    QCOMPARE(box.spokenWordText(), u"之"_qs);

    QTest::keyClicks(box.editor(), u"ABC"_qs);
    QCOMPARE(box.text(), u"ABC"_qs + text);
    QCOMPARE(box.spokenWordStart(), 10);
    QCOMPARE(box.spokenWordText(), u"之"_qs);
    QTest::keyClicks(box.editor(), u"DEFGHIJ"_qs);
    for (const auto &[pos, word] : {std::pair {9, u"不亦"_qs}, {16, u"有朋"_qs}}) {
        f.voice().emitWord(pos, 2);
        QCOMPARE(box.spokenWordText(), word);
        QCOMPARE(box.spokenWordStart(), pos + 10);
    }
    // The word spoken next was deleted: nothing to show until the one after it.
    box.setSelectionStart(28);
    box.setSelectionLength(1);
    QTest::keyClick(box.editor(), Qt::Key_Delete);
    f.voice().emitWord(18, 1);
    QCOMPARE(box.spokenWordStart(), -1);
    f.voice().emitWord(19, 2);
    QCOMPARE(box.spokenWordText(), u"远方"_qs);
    QCOMPARE(box.text(), u"ABCDEFGHIJ子曰：学而时习之，不亦说乎？\r\n有朋远方来"_qs);

    controls(*f.window).stopButton->click();
    QCOMPARE(box.spokenWordStart(), -1);
    QCOMPARE(box.selectionStart(), 28);
    QCOMPARE(box.selectionLength(), 0);
}

QTEST_MAIN(tst_ReadingState)
#include "tst_ReadingState.moc"
