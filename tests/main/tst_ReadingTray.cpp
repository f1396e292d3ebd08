// The tray for listening with the window closed, over a window of its own and
// the reading on the fake voice; the tray is the test's to have or not.
#include "FakeVoice.h"
#include "ReadingController.h"
#include "ReadingTray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QtTest>

namespace {

struct Tray
{
    speech::fake::FakeVoiceFactory platform;
    ReadingController reading;
    QWidget window;
    QMenu sleepTimer {QStringLiteral("定时停止")};
    QStringList done;
    QAction setting {u"关闭窗口后继续在托盘朗读"_qs};
    ReadingTray tray;

    Tray(bool on, bool trayAvailable)
        : tray({window, reading,
                [this] {
                    done << u"read"_qs;
                    reading.read(u"学而时习之"_qs);
                },
                [this] { done << u"pause"_qs; }, [this] { done << u"stop"_qs; }, &sleepTimer},
               setting, on, [trayAvailable] { return trayAvailable; })
    {
        window.show();
    }
    QStringList menuEntries() const
    {
        QStringList entries;
        for (const QAction *action : tray.menu()->actions()) {
            if (!action->isSeparator())
                entries << action->text() + (action->isEnabled() ? u""_qs : u" (off)"_qs);
        }
        return entries;
    }
    void startReading()
    {
        reading.read(u"学而时习之"_qs);
        platform.voices.constFirst()->emitStart();
    }
};

} // namespace

class tst_ReadingTray : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offByDefault();
    void closeBoxHidesWhileReading();
    void commandsFromTheTray();
    void noTrayOnThisDesktop();
};

void tst_ReadingTray::offByDefault()
{
    Tray t(false, true);
    QVERIFY(!t.tray.icon());
    QVERIFY(t.tray.setting()->isEnabled());
    QVERIFY(!t.tray.setting()->isChecked());
    t.startReading();
    QVERIFY(t.window.close());
    QVERIFY(!t.window.isVisible());
}

// With the setting on, the close box puts the window away and the reading
// goes on; idle, it closes as before; 退出 closes whatever goes on.
void tst_ReadingTray::closeBoxHidesWhileReading()
{
    Tray t(false, true);
    t.tray.setting()->trigger();
    QVERIFY(t.tray.isOn());
    QVERIFY(t.tray.icon());
    QVERIFY(t.tray.icon()->isVisible());

    t.startReading();
    QVERIFY(!t.window.close());
    QVERIFY(!t.window.isVisible());
    QCOMPARE(t.reading.state(), ReadingState::Reading);
    QVERIFY(!QApplication::quitOnLastWindowClosed());

    t.tray.showWindow();
    QVERIFY(t.window.isVisible());
    QVERIFY(QApplication::quitOnLastWindowClosed());

    t.tray.quit();
    QVERIFY(!t.window.isVisible());

    // Idle, the close box closes.
    t.window.show();
    t.reading.stop();
    QVERIFY(t.window.close());

    // Turned off while the window is away, the window comes back.
    t.window.show();
    t.startReading();
    QVERIFY(!t.window.close());
    t.tray.setOn(false);
    QVERIFY(!t.tray.icon());
    QVERIFY(t.window.isVisible());
}

void tst_ReadingTray::commandsFromTheTray()
{
    Tray t(true, true);
    QCOMPARE(t.menuEntries(),
             QStringList({u"朗读"_qs, u"暂停 (off)"_qs, u"停止 (off)"_qs, u"定时停止"_qs,
                          u"显示窗口"_qs, u"退出"_qs}));
    t.tray.menu()->actions().at(0)->trigger();
    t.platform.voices.constFirst()->emitStart();
    QCOMPARE(t.menuEntries().mid(0, 3), QStringList({u"朗读"_qs, u"暂停"_qs, u"停止"_qs}));
    t.reading.pause();
    QCOMPARE(t.menuEntries().at(1), u"恢复"_qs);
    t.tray.menu()->actions().at(1)->trigger();
    t.tray.menu()->actions().at(2)->trigger();
    QCOMPARE(t.done, QStringList({u"read"_qs, u"pause"_qs, u"stop"_qs}));
}

// Without a tray the setting cannot be chosen, and the close box closes.
void tst_ReadingTray::noTrayOnThisDesktop()
{
    Tray t(false, false);
    QVERIFY(!t.tray.setting()->isEnabled());
    QVERIFY(!t.tray.setting()->toolTip().isEmpty());
    // Kept on from a desktop that had one: still nothing in the way.
    Tray kept(true, false);
    QVERIFY(!kept.tray.icon());
    kept.startReading();
    QVERIFY(kept.window.close());
}

QTEST_MAIN(tst_ReadingTray)
#include "tst_ReadingTray.moc"
