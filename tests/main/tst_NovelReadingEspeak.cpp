// Reading from the caret, moving between chapters, following the spoken
// word and the sleep timer, with the real engine heard on the test server's
// null sink, where the words arrive in their own time.
#include "EspeakBackend.h"
#include "FakeDialogs.h"
#include "MainWindow.h"
#include "ReaderCommands.h"
#include "ReadingController.h"
#include "SleepTimer.h"
#include "SpokenWordFollower.h"
#include "StatusShown.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QAudioDevice>
#include <QLabel>
#include <QMediaDevices>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using testsupport::controls;

namespace {

// Drives a whole main window through its commands and judges the result by the offsets of the
// words the engine reports. Each test builds a text from corpus lines, opens a Reading on it,
// triggers a command and waits in the event loop until enough words have come or the reading is
// idle. The offsets gathered in heard are then compared with positions looked up in the same text,
// as ranges, since where a word begins is up to the engine. Highlights that differ from the
// reported word collect in faults, which most tests check at the end.
constexpr int kSpeechTimeoutMs = 60000;

// Empty lines are dropped before counting, so from and count refer to lines with text. A range
// past the end of the corpus yields fewer lines, or none.
QStringList lunyuLines(int from, int count)
{
    const QString text = QString::fromUtf8(testsupport::readCorpus(u"lunyu.utf8.txt"_qs));
    return text.split(u"\r\n"_qs, Qt::SkipEmptyParts).mid(from, count);
}

// Chapters of a few corpus lines each.
QString chapters(int count, int linesEach)
{
    QString text;
    for (int c = 0; c < count; ++c) {
        text += u"第%1章\r\n"_qs.arg(c + 1);
        text += lunyuLines(c * linesEach, linesEach).join(u"\r\n"_qs) + u"\r\n"_qs;
    }
    return text;
}

// The window on the real engine, and every word it reports, as offsets into
// the window's text.
struct Reading
{
    // The engine and the dialogs are declared before the window, so they exist before it is built
    // and outlive it.
    testsupport::EspeakBackend espeak;
    testsupport::FakeDialogs dialogs;
    MainWindow window;
    QList<int> heard;
    QStringList faults;

    explicit Reading(const QString &text)
    {
        window.show();
        window.reading().setRate(8);
        controls(window).textArea->setText(text);
        // Connected after the window's own handler, so it sees the highlight made.
        QObject::connect(
            &window.reading(), &ReadingController::wordSpoken, &window,
            [this, text](int offset, int length) {
                heard << offset;
                // Mismatches are collected because a QVERIFY in here would only return from the
                // lambda, and the test would run on. The comparison uses the text as first set, so
                // a test that edited the text would need another check.
                if (controls(window).textArea->spokenWordText() != text.mid(offset, length))
                    faults << u"at %1 highlighted '%2' for '%3'"_qs.arg(offset).arg(
                        controls(window).textArea->spokenWordText(), text.mid(offset, length));
            });
    }
    bool idle() { return window.reading().state() == ReadingState::Idle; }
};

} // namespace

// Qt Test runs the slots in the order declared, with init() before each test. Every test makes its
// own Reading, so no window or word list carries over.
class tst_NovelReadingEspeak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readFromTheCaretAndGoOn();
    void readTheSelectionOnly();
    void nextChapterWhileReading();
    void viewStaysWhereTheUserScrolled();
    void sleepAtTheEndOfTheChapter();
};

void tst_NovelReadingEspeak::init()
{
    TS_REQUIRE_DEVICE(!QMediaDevices::audioOutputs().isEmpty(),
                      u"no audio output (PulseAudio test server)"_qs);
}

// The words of a reading from the caret select their words in the whole
// text; stopped and read from there again, it goes on where it stopped.
void tst_NovelReadingEspeak::readFromTheCaretAndGoOn()
{
    const QString text = lunyuLines(0, 6).join(u"\r\n"_qs);
    Reading r(text);
    // Two characters into the fourth line, so a reading that began at the line or at the top of
    // the text would fail the range check below.
    const int caret = int(text.indexOf(lunyuLines(3, 1).first())) + 2;
    controls(r.window).textArea->setSelectionStart(caret);
    r.window.commands().trigger(ReaderCommands::ReadFromHere);
    QTRY_VERIFY_WITH_TIMEOUT(r.heard.size() >= 6, kSpeechTimeoutMs);
    QVERIFY2(r.heard.first() >= caret && r.heard.first() < caret + 4,
             qPrintable(u"first word at %1, caret at %2"_qs.arg(r.heard.first()).arg(caret)));
    r.window.commands().trigger(ReaderCommands::Stop);
    const int stoppedAt = r.heard.last();

    // Without this, first() would still be the first word of the earlier reading. The caret is not
    // set again: the second reading starts from where Stop left it.
    r.heard.clear();
    r.window.commands().trigger(ReaderCommands::ReadFromHere);
    QTRY_VERIFY_WITH_TIMEOUT(r.heard.size() >= 2, kSpeechTimeoutMs);
    QVERIFY2(r.heard.first() >= stoppedAt && r.heard.first() <= stoppedAt + 2,
             qPrintable(u"went on at %1, stopped at %2"_qs.arg(r.heard.first()).arg(stoppedAt)));
    r.window.commands().trigger(ReaderCommands::Stop);
    QVERIFY2(r.faults.isEmpty(), qPrintable(r.faults.mid(0, 3).join(u"; "_qs)));
}

void tst_NovelReadingEspeak::readTheSelectionOnly()
{
    const QString text = lunyuLines(0, 4).join(u"\r\n"_qs);
    Reading r(text);
    const int start = int(text.indexOf(lunyuLines(1, 1).first()));
    const int length = 12;
    controls(r.window).textArea->setSelectionStart(start);
    controls(r.window).textArea->setSelectionLength(length);
    r.window.commands().trigger(ReaderCommands::ReadFromHere);
    // Waiting for a word first keeps the idle check from passing on a reading that never began.
    QTRY_VERIFY_WITH_TIMEOUT(!r.heard.isEmpty(), kSpeechTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(r.idle(), kSpeechTimeoutMs);
    QVERIFY(r.heard.first() >= start);
    QVERIFY2(r.heard.last() < start + length, qPrintable(u"heard at %1"_qs.arg(r.heard.last())));
    QVERIFY2(r.faults.isEmpty(), qPrintable(r.faults.mid(0, 3).join(u"; "_qs)));
}

void tst_NovelReadingEspeak::nextChapterWhileReading()
{
    const QString text = chapters(3, 4);
    Reading r(text);
    const int second = int(text.indexOf(u"第2章"));
    r.window.commands().trigger(ReaderCommands::Read);
    QTRY_VERIFY_WITH_TIMEOUT(r.heard.size() >= 3, kSpeechTimeoutMs);
    // The reading must still be in chapter 1 here, or the jump would prove nothing.
    QVERIFY(r.heard.last() < second);
    r.window.commands().trigger(ReaderCommands::NextChapter);
    r.heard.clear();
    QTRY_VERIFY_WITH_TIMEOUT(r.heard.size() >= 2, kSpeechTimeoutMs);
    // The heading takes offsets second to second + 2 and its line break the next two, so the first
    // word must start in the heading or on the first character of the body.
    QVERIFY2(r.heard.first() >= second && r.heard.first() < second + 6,
             qPrintable(u"heard at %1, chapter 2 at %2"_qs.arg(r.heard.first()).arg(second)));
    QVERIFY(!r.idle());
    r.window.commands().trigger(ReaderCommands::Stop);
    QVERIFY2(r.faults.isEmpty(), qPrintable(r.faults.mid(0, 3).join(u"; "_qs)));
}

// While words keep coming, a view the user scrolled elsewhere stays there;
// a click on the status line brings the spoken word back.
void tst_NovelReadingEspeak::viewStaysWhereTheUserScrolled()
{
    const QString text = lunyuLines(0, 120).join(u"\r\n"_qs);
    Reading r(text);
    QScrollBar *bar = controls(r.window).textArea->editor()->verticalScrollBar();
    r.window.commands().trigger(ReaderCommands::Read);
    QTRY_VERIFY_WITH_TIMEOUT(r.heard.size() >= 2, kSpeechTimeoutMs);
    bar->setValue(bar->maximum());
    QVERIFY(!r.window.follower().isFollowing());
    const int words = int(r.heard.size());
    // Four more words must arrive after the scroll; a view still following them would have left
    // the bottom by then.
    QTRY_VERIFY_WITH_TIMEOUT(r.heard.size() >= words + 4, kSpeechTimeoutMs);
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(testsupport::statusShown(*controls(r.window).statusLabel)
                .endsWith(SpokenWordFollower::kNotFollowing));
    QTest::mouseClick(controls(r.window).statusLabel, Qt::LeftButton);
    QVERIFY(r.window.follower().isFollowing());
    QVERIFY(controls(r.window).textArea->isOffsetVisible(r.heard.last()));
    r.window.commands().trigger(ReaderCommands::Stop);
}

void tst_NovelReadingEspeak::sleepAtTheEndOfTheChapter()
{
    const QString text = chapters(2, 1);
    Reading r(text);
    const int second = int(text.indexOf(u"第2章"));
    r.window.sleepTimer().set(SleepTimer::Mode::EndOfChapter);
    r.window.commands().trigger(ReaderCommands::Read);
    // The test never triggers Stop, so the reading has to become idle by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!r.heard.isEmpty() && r.idle(), kSpeechTimeoutMs);
    QCOMPARE(testsupport::statusShown(*controls(r.window).statusLabel),
             u"<<<  "_qs + SleepTimer::kStopped);
    // This tells the timer's stop from simply running out of text: the last word must be in the
    // heading of chapter 2, while the line after it starts at second + 5.
    QVERIFY2(r.heard.last() >= second && r.heard.last() < second + 4,
             qPrintable(u"stopped at %1, chapter 2 at %2"_qs.arg(r.heard.last()).arg(second)));
}

QTEST_MAIN(tst_NovelReadingEspeak)
#include "tst_NovelReadingEspeak.moc"
