#include "MainWindowFixture.h"
#include "StatusLine.h"
#include "TextArea.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using testsupport::MainWindowFixture;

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
// left), exporting, or the welcome text.
class tst_StatusLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void idleShowsTheWelcome();
    void readingShowsShareAndTimeLeft_data();
    void readingShowsShareAndTimeLeft();
    void timeLeftFollowsANewSpeed();
    void pauseIsNoPartOfTheSpeed();
    void exportShowsItsProgress();
    void extraFollowsEveryState();
    void elidedToTheLabel();
    void mainWindowFollowsTheReading();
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
    QTest::addColumn<QList<QPoint>>("words"); // (ms, end of the word)
    QTest::addColumn<QString>("shown");
    // Nothing heard yet, or too little to tell the speed.
    QTest::newRow("started") << qsizetype(1000) << QList<QPoint> {} << u"正在朗读：已读 0%"_qs;
    QTest::newRow("first second") << qsizetype(1000) << QList<QPoint> {{1000, 5}}
                                  << u"正在朗读：已读 0%"_qs;
    // 5 characters a second: 750 left take 150 s.
    QTest::newRow("a quarter") << qsizetype(1000) << QList<QPoint> {{10000, 50}, {50000, 250}}
                               << u"正在朗读：已读 25%，约剩 2分30秒"_qs;
    QTest::newRow("seconds") << qsizetype(100) << QList<QPoint> {{10000, 50}, {18000, 90}}
                             << u"正在朗读：已读 90%，约剩 2秒"_qs;
    // 2 characters a second, 7200 left.
    QTest::newRow("hours") << qsizetype(8000) << QList<QPoint> {{400000, 800}}
                           << u"正在朗读：已读 10%，约剩 1小时00分"_qs;
    QTest::newRow("the end") << qsizetype(100) << QList<QPoint> {{20000, 100}}
                             << u"正在朗读：已读 100%，约剩 0秒"_qs;
}

void tst_StatusLine::readingShowsShareAndTimeLeft()
{
    QFETCH(qsizetype, length);
    QFETCH(QList<QPoint>, words);
    Line line;
    line.status.startReading(length);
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

void tst_StatusLine::exportShowsItsProgress()
{
    Line line;
    line.status.startExport();
    QCOMPARE(line.label.text(), u"<<<  正在转存WAV：已转换 0%"_qs);
    line.status.exportProgress(333, 1000);
    QCOMPARE(line.label.text(), u"<<<  正在转存WAV：已转换 33%"_qs);
    line.status.exportProgress(1000, 1000);
    QCOMPARE(line.label.text(), u"<<<  正在转存WAV：已转换 100%"_qs);
    line.status.finishExport();
    QCOMPARE(line.label.text(), StatusLine::welcomeText());
}

void tst_StatusLine::extraFollowsEveryState()
{
    Line line;
    line.status.setExtra(u"第三章"_qs);
    QCOMPARE(line.label.text(), StatusLine::welcomeText() + u"  第三章"_qs);
    line.status.startReading(100);
    line.status.setReadingState(ReadingState::Reading);
    QCOMPARE(line.label.text(), u"<<<  正在朗读：已读 0%  第三章"_qs);
    line.status.startExport();
    QCOMPARE(line.label.text(), u"<<<  正在转存WAV：已转换 0%  第三章"_qs);
    line.status.finishExport();
    line.status.setReadingState(ReadingState::Idle);
    line.status.setExtra(QString());
    QCOMPARE(line.label.text(), StatusLine::welcomeText());
}

void tst_StatusLine::elidedToTheLabel()
{
    Line line;
    line.label.show(); // resized as on the screen
    line.label.resize(120, 20);
    line.status.setExtra(u"第一百二十三章 风雪山神庙"_qs);
    const QString whole = StatusLine::welcomeText() + u"  第一百二十三章 风雪山神庙"_qs;
    QCOMPARE(line.status.text(), whole);
    QVERIFY(line.label.text().endsWith(u'…'));
    QVERIFY(line.label.fontMetrics().horizontalAdvance(line.label.text()) <= 120);
    QCOMPARE(line.label.toolTip(), whole);
    line.label.resize(2000, 20);
    QCOMPARE(line.label.text(), whole);
}

// The window's own line follows its reading from the first word to the end.
void tst_StatusLine::mainWindowFollowsTheReading()
{
    MainWindowFixture f;
    QVERIFY(f.show());
    MainWindow &w = *f.window;
    QCOMPARE(w.statusLabel->text(), StatusLine::welcomeText());
    w.textArea->setText(u"学而时习之"_qs);
    QTest::mouseClick(w.readButton, Qt::LeftButton);
    f.voice().emitStart();
    QCOMPARE(w.reading().state(), ReadingState::Reading);
    f.voice().emitWord(0, 2);
    QCOMPARE(w.statusLabel->text(), u"<<<  正在朗读：已读 40%"_qs);
    QTest::mouseClick(w.pauseButton, Qt::LeftButton);
    QTRY_COMPARE(w.statusLabel->text(), u"<<<  已暂停：已读 40%"_qs);
    QTest::mouseClick(w.stopButton, Qt::LeftButton);
    QTRY_COMPARE(w.statusLabel->text(), StatusLine::welcomeText());
}

QTEST_MAIN(tst_StatusLine)
#include "tst_StatusLine.moc"
