#include "DesktopNotifier.h"
#include "FakeNotificationServer.h"
#include "SessionBus.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QtTest>

using desktop::DesktopNotifier;
using testsupport::FakeNotificationServer;

class tst_DesktopNotifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (QTest::currentTestFunction() == QByteArrayLiteral("withoutABus"))
            return;
        TS_REQUIRE_DEVICE(testsupport::hasSessionBus(),
                          u"no D-Bus session bus (run under dbus-run-session)"_qs);
    }
    void shownWithItsButton();
    void noServiceShowsNothing();
    void withoutABus();
};

// The notification names the program and carries a button that opens the
// folder; pressing it asks for that folder, once, and a closed one is forgotten.
void tst_DesktopNotifier::shownWithItsButton()
{
    FakeNotificationServer server;
    QVERIFY(server.isRegistered());
    DesktopNotifier notifier;
    QSignalSpy shown(&notifier, &DesktopNotifier::shown);
    QSignalSpy open(&notifier, &DesktopNotifier::openFolderRequested);
    notifier.notify(u"转存完成"_qs, u"已转存为MP3：论语.mp3"_qs, u"/tmp/听书"_qs);
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(server.shown.size(), 1);
    const FakeNotificationServer::Shown &n = server.shown.constFirst();
    QCOMPARE(n.appName, u"岚竹听书"_qs);
    QCOMPARE(n.summary, u"转存完成"_qs);
    QCOMPARE(n.body, u"已转存为MP3：论语.mp3"_qs);
    QCOMPARE(n.actions, QStringList({DesktopNotifier::kOpenFolder, u"打开文件夹"_qs}));
    QCOMPARE(n.hints.value("desktop-entry").toString(), u"tingshu"_qs);

    // Another program's notification, or another button, opens nothing.
    server.invoke(n.id + 100, DesktopNotifier::kOpenFolder);
    server.invoke(n.id, u"default"_qs);
    server.invoke(n.id, DesktopNotifier::kOpenFolder);
    QTRY_COMPARE(open.size(), 1);
    QCOMPARE(open.constFirst().constFirst().toString(), u"/tmp/听书"_qs);
    server.close(n.id);
    server.invoke(n.id, DesktopNotifier::kOpenFolder);
    notifier.notify(u"x"_qs, u"y"_qs); // what comes after the close is in order behind it
    QTRY_COMPARE(shown.size(), 2);
    QCOMPARE(open.size(), 1);
    QVERIFY(server.shown.at(1).actions.isEmpty());
}

// A desktop without a notification service: the call fails, quietly.
void tst_DesktopNotifier::noServiceShowsNothing()
{
    DesktopNotifier notifier;
    QSignalSpy failed(&notifier, &DesktopNotifier::failed);
    notifier.notify(u"转存完成"_qs, u"论语.wav"_qs, u"/tmp"_qs);
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!notifier.lastError().isEmpty());
}

void tst_DesktopNotifier::withoutABus()
{
    const QDBusConnection none =
        QDBusConnection::connectToBus(u"unix:path=/nonexistent/bus"_qs, u"no-bus"_qs);
    DesktopNotifier notifier(none);
    QSignalSpy failed(&notifier, &DesktopNotifier::failed);
    notifier.notify(u"转存完成"_qs, u"论语.wav"_qs);
    QCOMPARE(failed.size(), 1);
    QDBusConnection::disconnectFromBus(u"no-bus"_qs);
}

QTEST_GUILESS_MAIN(tst_DesktopNotifier)
#include "tst_DesktopNotifier.moc"
