#include "AnchoredLayout.h"
#include "DictionaryCommands.h"
#include "MainWindowFixture.h"
#include "ReadingPlaces.h"
#include "SleepTimer.h"
#include "SpokenWordFollower.h"
#include "StatusLine.h"
#include "TextArea.h"
#include "WindowControls.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include <algorithm>

using testsupport::controls;

using testsupport::MainWindowFixture;

namespace {

// A control's place in the window's own coordinates.
QRect inWindow(const QWidget *control)
{
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

} // namespace

// The main window on any screen: it fits the screen's free area, opens at its
// designed size where there is room, centred, and can be resized and
// maximised with the text taking the room. Run at QT_SCALE_FACTOR 1 and 2 on a
// 1280x900 screen (see tests/main/CMakeLists.txt).
class tst_WindowSize : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensFittingTheScreen();
    void controlsFitTheirCaptions();
    void maximisedTextTakesTheRoom();
    void smallWindowStaysReadable();
    void skinHoldsAtEverySize_data();
    void skinHoldsAtEverySize();
    void everyNoticeFits_data();
    void everyNoticeFits();

private:
    // Shown on the screen; without a window manager (Xvfb) it is never
    // activated, which sizes need not wait for.
    static bool shown(MainWindowFixture &f)
    {
        f.window->show();
        return QTest::qWaitForWindowExposed(f.window.get());
    }
    // Shown, then made as small as it goes, or left at the size it opens at.
    static bool shownAt(MainWindowFixture &f, bool smallest)
    {
        if (!shown(f))
            return false;
        if (smallest) {
            f.window->resize(f.window->minimumSize());
            return QTest::qWaitFor([&f] { return f.window->size() == f.window->minimumSize(); });
        }
        return true;
    }
    static QList<QPushButton *> buttons(const MainWindow &w)
    {
        return {
            controls(w).settingsButton, controls(w).importButton, controls(w).exportButton,
            controls(w).resetButton,    controls(w).exitButton,   controls(w).readButton,
            controls(w).stopButton,     controls(w).pauseButton,  controls(w).exportAudioButton};
    }
};

void tst_WindowSize::opensFittingTheScreen()
{
    MainWindowFixture f;
    QVERIFY(shown(f));
    const MainWindow &w = *f.window;
    const QRect available = w.screen()->availableGeometry();
    QVERIFY2(
        available.contains(w.frameGeometry()),
        qPrintable(u"window %1x%2+%3+%4 on a free area of %5x%6"_qs.arg(w.frameGeometry().width())
                       .arg(w.frameGeometry().height())
                       .arg(w.frameGeometry().x())
                       .arg(w.frameGeometry().y())
                       .arg(available.width())
                       .arg(available.height())));
    const QSize designed(ui::AnchoredLayout::toPixels(13230, &w),
                         ui::AnchoredLayout::toPixels(8760, &w));
    if (available.width() >= designed.width() + 8 && available.height() >= designed.height() + 40)
        QCOMPARE(w.size(), designed);
    else
        QVERIFY(w.width() < designed.width() || w.height() < designed.height());
    // Centred, give or take the frame.
    QVERIFY(qAbs(w.frameGeometry().center().x() - available.center().x()) <= 4);
    QVERIFY(qAbs(w.frameGeometry().center().y() - available.center().y()) <= 20);
    // Every control inside the window, and no two buttons on each other.
    const QRect window = w.rect();
    const QList<QPushButton *> all = buttons(w);
    QVERIFY(window.contains(inWindow(controls(w).textArea)));
    // The panel cuts off the status line's last few twips, by design, but not its text.
    const QRect status = inWindow(controls(w).statusLabel);
    QVERIFY(window.contains(status.topLeft()));
    QVERIFY(status.top() + controls(w).statusLabel->fontMetrics().height() <= window.bottom());
    for (qsizetype i = 0; i < all.size(); ++i) {
        QVERIFY2(window.contains(inWindow(all[i])), qPrintable(all[i]->objectName()));
        for (qsizetype j = i + 1; j < all.size(); ++j)
            QVERIFY2(!inWindow(all[i]).intersects(inWindow(all[j])),
                     qPrintable(all[i]->objectName() + u" on "_qs + all[j]->objectName()));
    }
}

// However small the window had to be made, each button's caption fits inside it.
void tst_WindowSize::controlsFitTheirCaptions()
{
    MainWindowFixture f;
    QVERIFY(shown(f));
    for (const QPushButton *button : buttons(*f.window)) {
        // Inside the border and the padding the skin gives a button.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(
            needed < room.width(),
            qPrintable(u"%1: %2 px in %3"_qs.arg(button->text()).arg(needed).arg(room.width())));
        QVERIFY2(button->fontMetrics().height() <= room.height(), qPrintable(button->text()));
    }
}

void tst_WindowSize::maximisedTextTakesTheRoom()
{
    MainWindowFixture f;
    QVERIFY(shown(f));
    MainWindow &w = *f.window;
    const QSize before = w.size();
    auto rightGap = [&w](const QWidget *c) {
        return w.width() - inWindow(c).right();
    };
    auto bottomGap = [&w](const QWidget *c) {
        return w.height() - inWindow(c).bottom();
    };
    const QRect settings = inWindow(controls(w).settingsButton);
    const QRect exit = inWindow(controls(w).exitButton);
    const int readGap = rightGap(controls(w).readButton);
    const int exportAudioGap = rightGap(controls(w).exportAudioButton);
    const int textRightGap = rightGap(controls(w).textArea);
    const int textBottomGap = bottomGap(controls(w).textArea);
    const int statusBottomGap = bottomGap(controls(w).statusLabel);
    const int textTop = inWindow(controls(w).textArea).top();
    const QRect textArea = inWindow(controls(w).textArea);

    w.showMaximized();
    const QRect available = w.screen()->availableGeometry();
    QTRY_VERIFY(w.width() > before.width() || w.height() > before.height());
    QVERIFY(available.contains(w.frameGeometry()));
    const QSize grown = w.size() - before;

    QVERIFY(inWindow(controls(w).textArea).width() > textArea.width());
    if (before
        != QSize(ui::AnchoredLayout::toPixels(13230, &w), ui::AnchoredLayout::toPixels(8760, &w))) {
        // A window smaller than its design shows the design scaled down, and
        // maximised a little less so: the places scale, nothing to compare.
        QVERIFY(w.rect().contains(inWindow(controls(w).exportAudioButton)));
        return;
    }
    // The left buttons stay at the left, the reading buttons at the right.
    QCOMPARE(inWindow(controls(w).settingsButton), settings);
    QCOMPARE(inWindow(controls(w).exitButton), exit);
    QCOMPARE(rightGap(controls(w).readButton), readGap);
    QCOMPARE(rightGap(controls(w).exportAudioButton), exportAudioGap);
    // The text area takes all the room the window gained; the status line
    // stays under it.
    QCOMPARE(inWindow(controls(w).textArea).top(), textTop);
    QCOMPARE(rightGap(controls(w).textArea), textRightGap);
    QCOMPARE(bottomGap(controls(w).textArea), textBottomGap);
    QCOMPARE(bottomGap(controls(w).statusLabel), statusBottomGap);
    QCOMPARE(inWindow(controls(w).textArea).size(), textArea.size() + grown);

    // And back to the size it had.
    w.showNormal();
    QTRY_COMPARE(w.size(), before);
    QCOMPARE(inWindow(controls(w).textArea), textArea);
}

// Resized as small as it goes, the window keeps its captions large enough to
// read; it goes no smaller than three quarters of its design where the
// screen has that room.
void tst_WindowSize::smallWindowStaysReadable()
{
    MainWindowFixture f;
    QVERIFY(shown(f));
    MainWindow &w = *f.window;
    const QSize designed(ui::AnchoredLayout::toPixels(13230, &w),
                         ui::AnchoredLayout::toPixels(8760, &w));
    w.resize(300, 200);
    QTRY_VERIFY(w.width() >= w.minimumWidth() && w.height() >= w.minimumHeight());
    const QSize room = w.screen()->availableGeometry().size();
    QVERIFY(w.minimumWidth() >= std::min(designed.width() * 3 / 4, room.width() - 8));
    QVERIFY(w.minimumHeight() >= std::min(designed.height() * 3 / 4, room.height() - 40));
    QList<QWidget *> captions;
    for (QPushButton *button : buttons(w))
        captions << button;
    captions << controls(w).statusLabel;
    for (const QWidget *caption : std::as_const(captions)) {
        const double points = caption->font().pointSizeF();
        QVERIFY2(points >= 7,
                 qPrintable(caption->objectName() + u" "_qs + QString::number(points)));
    }
}

void tst_WindowSize::skinHoldsAtEverySize_data()
{
    QTest::addColumn<bool>("smallest"); // else at the size it opens at
    QTest::newRow("opening") << false;
    QTest::newRow("smallest") << true;
}

// The skin's look at every size and scale factor: the buttons are round
// drops, and the text's frame has its line with a notch for its title
// above the text. Taken from the window as drawn, in its device pixels.
void tst_WindowSize::skinHoldsAtEverySize()
{
    QFETCH(bool, smallest);
    MainWindowFixture f;
    QVERIFY(shownAt(f, smallest));
    MainWindow &w = *f.window;
    const QImage drawn = w.grab().toImage();
    const double ratio = drawn.devicePixelRatio();
    const auto at = [&](int x, int y) {
        return QColor(drawn.pixel(int(x * ratio), int(y * ratio)));
    };
    const QColor background(0xd8, 0xe9, 0xec); // the skin's window colour
    for (const QPushButton *button : buttons(w)) {
        const QRect place = inWindow(button);
        // Outside a round corner the window shows; a square one is the edge's colour.
        QVERIFY2(at(place.left(), place.top()) == background,
                 qPrintable(u"%1 %2x%3: square"_qs.arg(button->objectName())
                                .arg(place.width())
                                .arg(place.height())));
        QVERIFY2(at(place.center().x(), place.top()) != background,
                 qPrintable(button->objectName() + u": no edge"_qs));
    }
    const QRect frame = inWindow(controls(w).textFrame);
    const int textTop = inWindow(controls(w).textArea).top();
    const QColor line(0x9a, 0xb8, 0xcf); // the skin's frame colour
    int lineY = -1;
    for (int y = frame.top(); y < textTop && lineY < 0; ++y) {
        if (at(frame.center().x(), y) == line)
            lineY = y;
    }
    QVERIFY2(lineY >= 0, "the frame's top line is covered by the text");
    // Just inside the title's padding, left of its first character: the notch.
    QCOMPARE(at(frame.left() + 9, lineY) == line, false);
    QVERIFY(textTop >= frame.top() + controls(w).textFrame->fontMetrics().height());
}

void tst_WindowSize::everyNoticeFits_data()
{
    QTest::addColumn<bool>("smallest"); // else at the design size, or the screen's
    QTest::addColumn<StatusLine::Notice>("kind");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("reading"); // shown beside a long reading, its speed and chapter
    using Notice = StatusLine::Notice;
    const QString kDictionary = u"/home/listener/.config/tingshu/dictionary.tsv"_qs;
    const struct
    {
        const char *name;
        Notice kind;
        QString text;
        bool reading;
    } notices[] {
        {"not following", Notice::NotFollowing, SpokenWordFollower::notFollowing(), true},
        {"place", Notice::Place, ReadingPlaces::backAtPlace(), false},
        {"sleep timer", Notice::SleepTimer, SleepTimer::tr("定时停止：%1 分钟后").arg(60), true},
        {"sleep timer chapter", Notice::SleepTimer, SleepTimer::tr("定时停止：本章读完后"), true},
        {"sleep timer ended", Notice::SleepTimer, SleepTimer::stoppedText(), false},
        {"speed", Notice::Speed, u"语速 1.5\u00D7"_qs, false},
        // Told where the file is: at the size the window opens at, beside nothing else.
        {"dictionary line", Notice::Dictionary,
         DictionaryCommands::problemsNotice(kDictionary, {{1234, u"没有读音"_qs}}), false},
        {"dictionary lines", Notice::Dictionary,
         DictionaryCommands::problemsNotice(kDictionary,
                                            QList<mandarin::DictionaryProblem>(5678, {1234, {}})),
         false},
        {"degraded", Notice::Degraded,
         u"读音可能不准，拼音索引文件已损坏：/usr/share/tingshu/tingshu-pinyin.idx。"
         u"汉字暂按 espeak-ng 自己的读音朗读。"_qs,
         false},
    };
    for (const bool smallest : {false, true}) {
        for (const auto &[name, kind, text, reading] : notices)
            QTest::addRow("%s %s", name, smallest ? "smallest" : "design")
                << smallest << kind << text << reading;
    }
}

// Each notice is read whole on the line, at the size the window opens at and
// at the smallest it goes, also beside the longest reading part.
void tst_WindowSize::everyNoticeFits()
{
    QFETCH(bool, smallest);
    QFETCH(StatusLine::Notice, kind);
    QFETCH(QString, notice);
    QFETCH(bool, reading);
    MainWindowFixture f;
    QVERIFY(shownAt(f, smallest));
    MainWindow &w = *f.window;
    auto *line = w.findChild<StatusLine *>();
    QVERIFY(line);
    qint64 now = 0;
    line->setClock([&now] { return now; });
    if (reading) {
        // 8 MB at ten characters a second: hundreds of hours left, at 1.5 times the speed.
        line->startReading(8'000'000);
        line->setReadingState(ReadingState::Reading);
        line->setSpeedFactor(1.5);
        line->setChapter(u"第一百二十三章 林教头风雪山神庙 陆虞候火烧草料场"_qs);
        line->wordSpoken(0, 1);
        now = 10'000;
        line->wordSpoken(99, 1);
    }
    line->setNotice(kind, notice);
    const QLabel &label = *controls(w).statusLabel;
    QVERIFY(line->text().endsWith(notice));
    const int needed = label.fontMetrics().horizontalAdvance(line->text());
    QVERIFY2(needed <= label.width(),
             qPrintable(u"%1: %2 px in %3"_qs.arg(line->text()).arg(needed).arg(label.width())));
    QCOMPARE(label.text(), line->text());
}

QTEST_MAIN(tst_WindowSize)
#include "tst_WindowSize.moc"
