#include "MainWindowFixture.h"
#include "StatusLine.h"
#include "StatusShown.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using testsupport::controls;

using testsupport::MainWindowFixture;
using Notice = StatusLine::Notice;
using Lifetime = StatusLine::Lifetime;

namespace {

// A status line on a wide label, on a clock the test moves.
struct Line
{
    QLabel label;
    StatusLine status {&label};
    qint64 now = 0;

    Line()
    {
        label.resize(2000, 20);
        status.setClock([this] { return now; });
    }
};

} // namespace

// The line under the text says what is going on: reading (how far, how long
// left), exporting, the notices of the window's parts, or the welcome text.
class tst_StatusLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void idleShowsTheWelcome();
    void readingShowsShareAndTimeLeft_data();
    void readingShowsShareAndTimeLeft();
    void timeLeftFollowsANewSpeed();
    void pauseIsNoPartOfTheSpeed();
    void timeLeftAfterAJump_data();
    void timeLeftAfterAJump();
    void exportShowsItsProgress();
    void noticesFollowEveryState();
    void noticesStandInTheirKindsOrder_data();
    void noticesStandInTheirKindsOrder();
    void noticeLifetime_data();
    void noticeLifetime();
    void elidedToTheLabel();
    void tellsOfAClick();
    void mainWindowFollowsTheReading();
    void mainWindowTellsOfADegradedVoiceOnce();
};

void tst_StatusLine::idleShowsTheWelcome()
{
    Line line;
    QCOMPARE(line.label.text(), u"<<<  欢迎使用岚竹听书2.0 ......"_qs);
    line.status.startReading(100);
    line.status.setReadingState(ReadingState::Reading);
    line.status.wordSpoken(0, 10);
    line.status.setReadingState(ReadingState::Idle);
    QCOMPARE(line.label.text(), StatusLine::welcomeText());
    QCOMPARE(line.label.toolTip(), QString());
}

void tst_StatusLine::readingShowsShareAndTimeLeft_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<QList<QPoint>>("words"); // (ms, end of the word)
    QTest::addColumn<QString>("shown");
    const qsizetype start = 0;
    // Nothing heard yet, or too little to tell the speed.
    QTest::newRow("started") << qsizetype(1000) << start << QList<QPoint> {}
                             << u"正在朗读：已读 0%"_qs;
    QTest::newRow("first second") << qsizetype(1000) << start << QList<QPoint> {{1000, 5}}
                                  << u"正在朗读：已读 0%"_qs;
    // 5 characters a second: 750 left take 150 s.
    QTest::newRow("a quarter") << qsizetype(1000) << start
                               << QList<QPoint> {{10000, 50}, {50000, 250}}
                               << u"正在朗读：已读 25%，约剩 2分30秒"_qs;
    QTest::newRow("seconds") << qsizetype(100) << start << QList<QPoint> {{10000, 50}, {18000, 90}}
                             << u"正在朗读：已读 90%，约剩 2秒"_qs;
    // 2 characters a second, 7200 left.
    QTest::newRow("hours") << qsizetype(8000) << start << QList<QPoint> {{400000, 800}}
                           << u"正在朗读：已读 10%，约剩 1小时00分"_qs;
    QTest::newRow("the end") << qsizetype(100) << start << QList<QPoint> {{20000, 100}}
                             << u"正在朗读：已读 100%，约剩 0秒"_qs;
    // Read from the caret at 6000: what lies before it is read, but none of it
    // was heard; 5 characters a second, 1000 left.
    QTest::newRow("from the caret")
        << qsizetype(8000) << qsizetype(6000) << QList<QPoint> {{200, 6001}, {200000, 7000}}
        << u"正在朗读：已读 87%，约剩 3分20秒"_qs;
}

void tst_StatusLine::readingShowsShareAndTimeLeft()
{
    QFETCH(qsizetype, length);
    QFETCH(qsizetype, from);
    QFETCH(QList<QPoint>, words);
    Line line;
    line.status.startReading(length, from);
    line.status.setReadingState(ReadingState::Reading);
    for (const QPoint &word : words) {
        line.now = word.x();
        line.status.wordSpoken(word.y() - 1, 1);
    }
    QFETCH(QString, shown);
    QCOMPARE(line.label.text(), u"<<<  "_qs + shown);
}

// The estimate is made from the recent past: after a change of rate, the
// time left soon follows the new speed.
void tst_StatusLine::timeLeftFollowsANewSpeed()
{
    Line line;
    line.status.startReading(100000);
    line.status.setReadingState(ReadingState::Reading);
    // A minute at 10 characters a second, then two at 5.
    for (int s = 1; s <= 60; ++s) {
        line.now = s * 1000;
        line.status.wordSpoken(s * 10 - 1, 1);
    }
    for (int s = 61; s <= 180; ++s) {
        line.now = s * 1000;
        line.status.wordSpoken(600 + (s - 60) * 5 - 1, 1);
    }
    // 1200 read, 98 800 left at 5 a second.
    QCOMPARE(line.label.text(), u"<<<  正在朗读：已读 1%，约剩 5小时29分"_qs);
}

void tst_StatusLine::pauseIsNoPartOfTheSpeed()
{
    Line line;
    line.status.startReading(1000);
    line.status.setReadingState(ReadingState::Reading);
    line.now = 10000;
    line.status.wordSpoken(99, 1);
    line.status.setReadingState(ReadingState::Paused);
    QCOMPARE(line.label.text(), u"<<<  已暂停：已读 10%"_qs);
    line.now = 600000; // ten minutes away
    line.status.setReadingState(ReadingState::Reading);
    line.now = 610000;
    line.status.wordSpoken(199, 1);
    // Still 10 characters a second: 800 left, 80 s.
    QCOMPARE(line.label.text(), u"<<<  正在朗读：已读 20%，约剩 1分20秒"_qs);
}

void tst_StatusLine::timeLeftAfterAJump_data()
{
    QTest::addColumn<bool>("heardBefore"); // a minute at 10 characters a second, from 0
    QTest::addColumn<bool>("rateChanged"); // between that and the jump
    QTest::addColumn<QList<QPoint>>("words"); // after the jump to 50 000, (ms, end of the word)
    QTest::addColumn<QString>("shown");
    // The speed before the jump holds at once: 49 990 left at 10 a second.
    QTest::newRow("speed carried over") << true << false << QList<QPoint> {{500, 50010}}
                                        << u"正在朗读：已读 50%，约剩 1小时23分"_qs;
    // Without one, nothing is guessed from the jump itself.
    QTest::newRow("first reading")
        << false << false << QList<QPoint> {{500, 50010}} << u"正在朗读：已读 50%"_qs;
    QTest::newRow("rate changed") << true << true << QList<QPoint> {{500, 50010}}
                                  << u"正在朗读 1.5×：已读 50%"_qs;
    // Once heard, the new speed counts: 5 a second, 49 950 left.
    QTest::newRow("new speed heard")
        << true << true << QList<QPoint> {{5000, 50025}, {10000, 50050}}
        << u"正在朗读 1.5×：已读 50%，约剩 2小时46分"_qs;
}

// Jumping to a chapter starts a reading in the middle of the text, and a
// change of rate changes the speed: the estimate is right from the first
// words after either.
void tst_StatusLine::timeLeftAfterAJump()
{
    QFETCH(bool, heardBefore);
    QFETCH(bool, rateChanged);
    QFETCH(QList<QPoint>, words);
    Line line;
    line.status.startReading(100000);
    line.status.setReadingState(ReadingState::Reading);
    if (heardBefore) {
        for (int s = 1; s <= 60; ++s) {
            line.now = s * 1000;
            line.status.wordSpoken(s * 10 - 1, 1);
        }
    }
    if (rateChanged)
        line.status.setSpeedFactor(1.5);
    const qint64 jumpedAt = line.now;
    line.status.startReading(100000, 50000);
    for (const QPoint &word : words) {
        line.now = jumpedAt + word.x();
        line.status.wordSpoken(word.y() - 1, 1);
    }
    QFETCH(QString, shown);
    QCOMPARE(line.label.text(), u"<<<  "_qs + shown);
}

void tst_StatusLine::exportShowsItsProgress()
{
    Line line;
    line.status.startExport(u"WAV"_qs);
    QCOMPARE(line.label.text(), u"<<<  正在转存WAV：已转换 0%"_qs);
    line.status.exportProgress(333, 1000);
    QCOMPARE(line.label.text(), u"<<<  正在转存WAV：已转换 33%"_qs);
    line.status.exportProgress(1000, 1000);
    QCOMPARE(line.label.text(), u"<<<  正在转存WAV：已转换 100%"_qs);
    line.status.finishExport();
    QCOMPARE(line.label.text(), StatusLine::welcomeText());
    // Another format is named as such, and the next export starts from nothing.
    line.status.startExport(u"MP3"_qs);
    QCOMPARE(line.label.text(), u"<<<  正在转存MP3：已转换 0%"_qs);
}

// A notice stands after the reading's or the export's part, and takes the
// welcome text's place when nothing goes on.
void tst_StatusLine::noticesFollowEveryState()
{
    Line line;
    line.status.setNotice(Notice::SleepTimer, u"定时停止：15 分钟后"_qs);
    QCOMPARE(line.label.text(), u"<<<  定时停止：15 分钟后"_qs);
    line.status.startReading(100);
    line.status.setReadingState(ReadingState::Reading);
    QCOMPARE(line.label.text(), u"<<<  正在朗读：已读 0%  定时停止：15 分钟后"_qs);
    line.status.wordSpoken(9, 1);
    QCOMPARE(line.label.text(), u"<<<  正在朗读：已读 10%  定时停止：15 分钟后"_qs);
    line.status.setReadingState(ReadingState::Paused);
    QCOMPARE(line.label.text(), u"<<<  已暂停：已读 10%  定时停止：15 分钟后"_qs);
    line.status.startExport(u"WAV"_qs);
    QCOMPARE(line.label.text(), u"<<<  正在转存WAV：已转换 0%  定时停止：15 分钟后"_qs);
    line.status.finishExport();
    line.status.setReadingState(ReadingState::Idle);
    QCOMPARE(line.label.text(), u"<<<  定时停止：15 分钟后"_qs);
    // A notice of the same kind replaces it; an empty one clears it.
    line.status.setNotice(Notice::SleepTimer, u"定时停止：14 分钟后"_qs);
    QCOMPARE(line.label.text(), u"<<<  定时停止：14 分钟后"_qs);
    QCOMPARE(line.status.notice(Notice::SleepTimer), u"定时停止：14 分钟后"_qs);
    line.status.setNotice(Notice::SleepTimer, QString());
    QCOMPARE(line.label.text(), StatusLine::welcomeText());
    QCOMPARE(line.status.notice(Notice::SleepTimer), QString());
}

void tst_StatusLine::noticesStandInTheirKindsOrder_data()
{
    QTest::addColumn<QList<Notice>>("given"); // set in this order
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("firstCleared"); // then the first given is cleared
    const QString all = u"<<<  离开  回到  定时"_qs;
    QTest::newRow("in order") << QList {Notice::NotFollowing, Notice::Place, Notice::SleepTimer}
                              << all << u"<<<  回到  定时"_qs;
    QTest::newRow("reversed") << QList {Notice::SleepTimer, Notice::Place, Notice::NotFollowing}
                              << all << u"<<<  离开  回到"_qs;
    QTest::newRow("the middle one cleared")
        << QList {Notice::Place, Notice::NotFollowing, Notice::SleepTimer} << all
        << u"<<<  离开  定时"_qs;
    QTest::newRow("two") << QList {Notice::SleepTimer, Notice::NotFollowing}
                         << u"<<<  离开  定时"_qs << u"<<<  离开"_qs;
}

void tst_StatusLine::noticesStandInTheirKindsOrder()
{
    QFETCH(QList<Notice>, given);
    const QMap<Notice, QString> texts {{Notice::NotFollowing, u"离开"_qs},
                                       {Notice::Place, u"回到"_qs},
                                       {Notice::SleepTimer, u"定时"_qs}};
    Line line;
    for (Notice kind : given)
        line.status.setNotice(kind, texts.value(kind));
    QTEST(line.label.text(), "shown");
    line.status.clearNotice(given.constFirst());
    QTEST(line.label.text(), "firstCleared");
}

void tst_StatusLine::noticeLifetime_data()
{
    QTest::addColumn<Lifetime>("lifetime");
    QTest::addColumn<QString>("then"); // what happens after the notice is set
    QTest::addColumn<bool>("stays");
    const struct
    {
        const char *then;
        bool staysUntilCleared;
        bool staysUntilNextReading;
    } cases[] = {
        {"word", true, true},   {"pause", true, true},         {"stop", true, true},
        {"export", true, true}, {"next reading", true, false},
    };
    for (const auto &c : cases) {
        QTest::addRow("until cleared, %s", c.then)
            << Lifetime::UntilCleared << QString::fromLatin1(c.then) << c.staysUntilCleared;
        QTest::addRow("until the next reading, %s", c.then)
            << Lifetime::UntilNextReading << QString::fromLatin1(c.then) << c.staysUntilNextReading;
    }
}

// A notice is the part's to clear; one that lasts until the next reading also
// goes when a reading starts, and with nothing else.
void tst_StatusLine::noticeLifetime()
{
    QFETCH(Lifetime, lifetime);
    QFETCH(QString, then);
    QFETCH(bool, stays);
    Line line;
    line.status.startReading(100);
    line.status.setReadingState(ReadingState::Reading);
    line.status.setNotice(Notice::Place, u"回到"_qs, lifetime);
    if (then == u"word") {
        line.now = 5000;
        line.status.wordSpoken(49, 1);
    } else if (then == u"pause") {
        line.status.setReadingState(ReadingState::Paused);
        line.status.setReadingState(ReadingState::Reading);
    } else if (then == u"stop") {
        line.status.setReadingState(ReadingState::Idle);
    } else if (then == u"export") {
        line.status.startExport(u"WAV"_qs);
        line.status.exportProgress(1, 2);
        line.status.finishExport();
    } else {
        line.status.setReadingState(ReadingState::Idle);
        line.status.startReading(100);
    }
    QCOMPARE(line.status.notice(Notice::Place), stays ? u"回到"_qs : QString());
    QCOMPARE(line.label.text().endsWith(u"  回到"_qs), stays);
}

void tst_StatusLine::elidedToTheLabel()
{
    Line line;
    line.label.show(); // resized as on the screen
    line.label.resize(120, 20);
    line.status.startReading(100);
    line.status.setReadingState(ReadingState::Reading);
    line.status.setNotice(Notice::SleepTimer, u"定时停止：本章读完后"_qs);
    const QString whole = u"<<<  正在朗读：已读 0%  定时停止：本章读完后"_qs;
    QCOMPARE(line.status.text(), whole);
    QVERIFY(line.label.text().endsWith(u'…'));
    QVERIFY(line.label.fontMetrics().horizontalAdvance(line.label.text()) <= 120);
    QCOMPARE(line.label.toolTip(), whole);
    line.label.resize(2000, 20);
    QCOMPARE(line.label.text(), whole);
    QCOMPARE(line.label.toolTip(), QString());
}

void tst_StatusLine::tellsOfAClick()
{
    Line line;
    line.label.show();
    QSignalSpy clicked(&line.status, &StatusLine::clicked);
    QTest::mouseClick(&line.label, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
    // The click is no change of what the line says.
    QCOMPARE(line.label.text(), StatusLine::welcomeText());
}

// The window's own line follows its reading from the first word to the end.
void tst_StatusLine::mainWindowFollowsTheReading()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    MainWindow &w = *f.window;
    QCOMPARE(controls(w).statusLabel->text(), StatusLine::welcomeText());
    controls(w).textArea->setText(u"学而时习之"_qs);
    QTest::mouseClick(controls(w).readButton, Qt::LeftButton);
    f.voice().emitStart();
    QCOMPARE(w.reading().state(), ReadingState::Reading);
    f.voice().emitWord(0, 2);
    QCOMPARE(controls(w).statusLabel->text(), u"<<<  正在朗读：已读 40%"_qs);
    QTest::mouseClick(controls(w).pauseButton, Qt::LeftButton);
    QTRY_COMPARE(controls(w).statusLabel->text(), u"<<<  已暂停：已读 40%"_qs);
    QTest::mouseClick(controls(w).stopButton, Qt::LeftButton);
    QTRY_COMPARE(controls(w).statusLabel->text(), StatusLine::welcomeText());
}

// A voice that reads less well than it should (its reading index is damaged): the window
// says so on the line, and the next reading takes its place for good.
void tst_StatusLine::mainWindowTellsOfADegradedVoiceOnce()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    const testsupport::WindowControls c = controls(*f.window);
    const QString problem = u"读音可能不准，拼音索引文件已损坏：/opt/tingshu-pinyin.idx。"
                            u"汉字暂按 espeak-ng 自己的读音朗读。"_qs;
    f.platform.reportDegradation({speech::ErrorReason::Degraded, problem});
    QTRY_COMPARE(testsupport::statusShown(*c.statusLabel), u"<<<  "_qs + problem);

    c.textArea->setText(u"学而时习之"_qs);
    QTest::mouseClick(c.readButton, Qt::LeftButton);
    f.voice().emitStart();
    f.voice().emitWord(0, 2);
    QCOMPARE(c.statusLabel->text(), u"<<<  正在朗读：已读 40%"_qs);
    QTest::mouseClick(c.stopButton, Qt::LeftButton);
    QTRY_COMPARE(c.statusLabel->text(), StatusLine::welcomeText());
}

QTEST_MAIN(tst_StatusLine)
#include "tst_StatusLine.moc"
