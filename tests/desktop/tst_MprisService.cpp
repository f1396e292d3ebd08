/*
 * Puts an MprisService in front of a ScriptedPlayer on the session bus and deals with it as
 * another program would, through a BusClient or the playerctl tool. A test sets up the player,
 * builds the service on it and waits in registered() until the service has a name. Commands are
 * then checked by the player's log, and state by the properties read or the change signals
 * received. The player is declared before its service in each test, so it is destroyed after it.
 * Waiting is done with the event loop running, since the service works in the test's own thread.
 */
#include "MprisService.h"
#include "ScriptedPlayer.h"
#include "SessionBus.h"
#include "TestSupport.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using desktop::MediaPlayer;
using desktop::MprisService;
using testsupport::BusClient;
using Status = MediaPlayer::Status;

// Makes Status known to the meta-type system, through which addColumn and QFETCH pass it from the
// rows to the tests.
Q_DECLARE_METATYPE(MediaPlayer::Status)

namespace {

const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The standard interface that carries both the PropertiesChanged signal and the Set call used
// below.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QVariant unwrap(const QVariant &value)
{
    return testsupport::unwrapBusValue(value);
}

// Metadata is a map within a property's value and needs unwrapping of its own, even where the
// plain properties beside it can be read directly.
QVariantMap unwrapMap(const QVariant &value)
{
    return testsupport::unwrapBusMap(value);
}

} // namespace

// What PropertiesChanged told of the player interface, in order.
class PropertiesReceiver : public QObject
{
    Q_OBJECT

public:
    // One entry for each signal received, so its size also tells how many announcements were made.
    QList<QVariantMap> announced;

public Q_SLOTS:
    // The unnamed list, the properties named without a value, is not used, but the slot must take
    // it to match the signature given to connect().
    void changed(const QString &interface, const QVariantMap &properties, const QStringList &)
    {
        // All interfaces of an object share this one signal, and the first argument tells whose
        // properties changed.
        if (interface == kPlayer)
            announced.append(properties);
    }
};

class tst_MprisService : public QObject
{
    Q_OBJECT

private:
    // The properties of one interface as another program reads them.
    QVariantMap allProperties(BusClient &client, const QString &interface)
    {
        return client.properties(MprisService::kServiceName, MprisService::kObjectPath, interface);
    }
    // Waits until the service holds its name.
    static bool registered(MprisService &service)
    {
        // Waits for the end of Pending rather than for Registered, so a refusal ends the wait at
        // once. A timeout leaves the state at Pending, and the second test then gives false for it
        // as well.
        return QTest::qWaitFor([&] { return service.state() != MprisService::State::Pending; })
            && service.state() == MprisService::State::Registered;
    }

private Q_SLOTS:
    void init()
    {
        // withoutABus makes its own unreachable connection and so has no need of a session bus; it
        // is let through before the check. It is picked by its name as text, which must follow the
        // method's name.
        if (QTest::currentTestFunction() == QByteArrayLiteral("withoutABus"))
            return;
        TS_REQUIRE_DEVICE(testsupport::hasSessionBus(),
                          QStringLiteral("no D-Bus session bus (run under dbus-run-session)"));
    }

    void commands_data();
    void commands();
    void properties_data();
    void properties();
    void changesAreAnnounced();
    void rateFromTheBus_data();
    void rateFromTheBus();
    void playerctlSeesIt();
    void nameHeldByAnotherProgram();
    void withoutABus();
};

void tst_MprisService::commands_data()
{
    QTest::addColumn<Status>("status");
    QTest::addColumn<bool>("hasNext");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("done");
    // The expected log of a command that the service takes but does not pass on to the player.
    const QStringList none;
    QTest::newRow("Play when stopped") << Status::Stopped << true << "Play" << QStringList {"play"};
    QTest::newRow("Pause while playing")
        << Status::Playing << true << "Pause" << QStringList {"pause"};
    QTest::newRow("Pause when stopped: nothing") << Status::Stopped << true << "Pause" << none;
    // PlayPause reaches the player as one command of its own; the service does not turn it into
    // play or pause by the status.
    QTest::newRow("PlayPause") << Status::Paused << true << "PlayPause"
                               << QStringList {"playPause"};
    QTest::newRow("Stop") << Status::Playing << true << "Stop" << QStringList {"stop"};
    QTest::newRow("Next while playing")
        << Status::Playing << true << "Next" << QStringList {"next"};
    // The status allows Next here, so it is hasNext alone that holds the command back.
    QTest::newRow("Next at the last sentence: nothing")
        << Status::Playing << false << "Next" << none;
    QTest::newRow("Previous while paused")
        << Status::Paused << true << "Previous" << QStringList {"previous"};
    QTest::newRow("Previous when stopped: nothing")
        << Status::Stopped << true << "Previous" << none;
}

void tst_MprisService::commands()
{
    QFETCH(Status, status);
    QFETCH(bool, hasNext);
    QFETCH(QString, method);
    QFETCH(QStringList, done);
    ScriptedPlayer player;
    // The player gets its state before the service exists, so the service finds it there from the
    // start and no change has to travel first.
    player.setStatus(status);
    player.hasNext = hasNext;
    MprisService service(player);
    QVERIFY(registered(service));
    // Each row builds a new service under the plain name. Had the one of the row before kept it,
    // this service would have come up under an instance name, as in nameHeldByAnotherProgram().
    QCOMPARE(service.serviceName(), MprisService::kServiceName);
    BusClient client;
    const QDBusMessage reply =
        client.call(MprisService::kServiceName, MprisService::kObjectPath, kPlayer, method);
    // A command without effect is still answered with a normal reply, not with an error.
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(player.log, done);
}

void tst_MprisService::properties_data()
{
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("playbackStatus");
    QTest::addColumn<bool>("canPause");
    QTest::addColumn<bool>("canGoNext");
    // CanPause is true only while playing, CanGoNext both while playing and while paused. hasNext
    // keeps the player's default in these rows.
    QTest::newRow("stopped") << Status::Stopped << "Stopped" << false << false;
    QTest::newRow("playing") << Status::Playing << "Playing" << true << true;
    QTest::newRow("paused") << Status::Paused << "Paused" << false << true;
}

void tst_MprisService::properties()
{
    QFETCH(Status, status);
    QFETCH(QString, playbackStatus);
    QFETCH(bool, canPause);
    QFETCH(bool, canGoNext);
    ScriptedPlayer player;
    player.setStatus(status);
    // Times are in microseconds, as MPRIS has them: a length of 90 seconds and, below, a position
    // of 12 seconds. The 7 is the track's id and comes back as the last part of its object path.
    player.setTrack({7, QStringLiteral("三国演义.txt"), QStringLiteral("第一回 宴桃园豪杰三结义"),
                     90'000'000, QStringLiteral("file:///usr/share/icons/tingshu.png")});
    player.position = 12'000'000;
    MprisService service(player);
    QVERIFY(registered(service));
    BusClient client;

    const QVariantMap root = allProperties(client, QStringLiteral("org.mpris.MediaPlayer2"));
    QCOMPARE(root.value("Identity").toString(), QStringLiteral("岚竹听书"));
    QCOMPARE(root.value("DesktopEntry").toString(), QStringLiteral("tingshu"));
    QCOMPARE(root.value("CanRaise").toBool(), true);

    const QVariantMap p = allProperties(client, kPlayer);
    QCOMPARE(p.value("PlaybackStatus").toString(), playbackStatus);
    QCOMPARE(p.value("CanPause").toBool(), canPause);
    QCOMPARE(p.value("CanGoNext").toBool(), canGoNext);
    // These answers do not depend on the status: Play is offered in all three rows and seeking in
    // none.
    QCOMPARE(p.value("CanPlay").toBool(), true);
    QCOMPARE(p.value("CanControl").toBool(), true);
    QCOMPARE(p.value("CanSeek").toBool(), false);
    QCOMPARE(p.value("Position").toLongLong(), 12'000'000);
    // The same top at which rateFromTheBus() expects a larger rate to be cut off.
    QCOMPARE(p.value("MaximumRate").toDouble(), 3.0);
    QCOMPARE(p.value("Volume").toDouble(), 0.8);

    const QVariantMap metadata = unwrapMap(p.value("Metadata"));
    QCOMPARE(metadata.value("xesam:title").toString(), QStringLiteral("三国演义.txt"));
    QCOMPARE(metadata.value("xesam:album").toString(), QStringLiteral("第一回 宴桃园豪杰三结义"));
    QCOMPARE(metadata.value("mpris:length").toLongLong(), 90'000'000);
    QCOMPARE(metadata.value("mpris:artUrl").toString(),
             QStringLiteral("file:///usr/share/icons/tingshu.png"));
    // The track id travels as a D-Bus object path, not as a string, so it is taken out by that
    // type.
    QCOMPARE(metadata.value("mpris:trackid").value<QDBusObjectPath>().path(),
             QStringLiteral("/cn/lanzhu/tingshu/text/7"));
}

// A sound menu learns of a change from PropertiesChanged, with what changed
// and nothing else.
void tst_MprisService::changesAreAnnounced()
{
    ScriptedPlayer player;
    // Set before the service is built, so this track is the starting state and must not turn up in
    // the first announcement.
    player.setTrack({1, QStringLiteral("论语"), {}, 0, {}});
    MprisService service(player);
    QVERIFY(registered(service));
    BusClient client;
    PropertiesReceiver receiver;
    // A reference, not a copy: QTRY_COMPARE reads it again and again while the event loop delivers
    // the signals.
    QList<QVariantMap> &announced = receiver.announced;
    // The slot is matched by its signature as text, so a change to the parameters of changed()
    // must be made here too.
    QVERIFY(client.connection().connect(MprisService::kServiceName, MprisService::kObjectPath,
                                        kProperties, QStringLiteral("PropertiesChanged"), &receiver,
                                        SLOT(changed(QString, QVariantMap, QStringList))));
    // The match rule reaches the bus before the change is made.
    client.callBus(QStringLiteral("GetId"), {});

    player.setStatus(Status::Playing);
    // One change of status alters three properties, and all of them come in a single signal.
    QTRY_COMPARE(announced.size(), 1);
    QVariantMap first = announced.constFirst();
    QCOMPARE(unwrap(first.value("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    QCOMPARE(unwrap(first.value("CanPause")).toBool(), true);
    QCOMPARE(unwrap(first.value("CanGoNext")).toBool(), true);
    QVERIFY2(!first.contains("Metadata"), "only what changed is announced");

    // A new text is a new track; a change of rate is told too.
    player.setTrack({2, QStringLiteral("孟子"), QStringLiteral("梁惠王上"), 60'000'000, {}});
    // Nothing runs the event loop between these two calls, and their changes are expected
    // together: the count goes from 1 to 2, and that one entry holds both Rate and Metadata.
    player.setRateShown(1.5);
    QTRY_COMPARE(announced.size(), 2);
    const QVariantMap second = announced.at(1);
    QCOMPARE(unwrap(second.value("Rate")).toDouble(), 1.5);
    const QVariantMap metadata = unwrapMap(second.value("Metadata"));
    QCOMPARE(metadata.value("xesam:title").toString(), QStringLiteral("孟子"));
    QCOMPARE(metadata.value("xesam:album").toString(), QStringLiteral("梁惠王上"));
    QVERIFY(!second.contains("PlaybackStatus"));

    // An answer that stays the same is not announced again.
    Q_EMIT player.changed();
    player.setStatus(Status::Paused);
    // The third entry must be the pause itself. An announcement made for the bare changed() would
    // have taken its place.
    QTRY_COMPARE(announced.size(), 3);
    QCOMPARE(unwrap(announced.at(2).value("PlaybackStatus")).toString(), QStringLiteral("Paused"));
}

void tst_MprisService::rateFromTheBus_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QStringList>("done");
    // The log shows what reached the player after limiting to 0.5 to 3: 2 passes as it is, 8
    // becomes 3 and 0.1 becomes 0.5. Zero is not limited in this way, or it would arrive as
    // setRate(0.5); it becomes a pause.
    QTest::newRow("within range") << 2.0 << QStringList {"setRate(2)"};
    QTest::newRow("above the top") << 8.0 << QStringList {"setRate(3)"};
    QTest::newRow("below the bottom") << 0.1 << QStringList {"setRate(0.5)"};
    QTest::newRow("zero pauses") << 0.0 << QStringList {"pause"};
}

void tst_MprisService::rateFromTheBus()
{
    QFETCH(double, rate);
    QFETCH(QStringList, done);
    ScriptedPlayer player;
    MprisService service(player);
    QVERIFY(registered(service));
    BusClient client;
    // Set expects its third argument as a D-Bus variant. A bare double would give the call another
    // signature, hence the QDBusVariant around the rate.
    const QDBusMessage reply = client.call(
        MprisService::kServiceName, MprisService::kObjectPath, kProperties, QStringLiteral("Set"),
        {kPlayer, QStringLiteral("Rate"), QVariant::fromValue(QDBusVariant(rate))});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(player.log, done);
}

// The desktop's own tool finds the reader, reads its metadata and drives it.
void tst_MprisService::playerctlSeesIt()
{
    const QString playerctl = QStandardPaths::findExecutable(QStringLiteral("playerctl"));
    TS_REQUIRE_DEVICE(!playerctl.isEmpty(), QStringLiteral("playerctl is not installed"));
    ScriptedPlayer player;
    // The player has to be playing, because a Pause is dropped when it is stopped.
    player.setStatus(Status::Playing);
    player.setTrack({3, QStringLiteral("红楼梦.txt"), QStringLiteral("第五回"), 5'000'000, {}});
    MprisService service(player);
    QVERIFY(registered(service));
    // playerctl waits for the answers this thread gives: it runs beside the event loop.
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        // The option keeps other players on the same bus out of the answers.
        process.start(playerctl, QStringList {QStringLiteral("--player=tingshu")} + arguments);
        // The wait runs the event loop, which lets the service answer; a blocking
        // waitForFinished() would leave both sides waiting for each other. After 20 seconds the
        // text returned makes the comparison fail with a readable reason, and QProcess ends the
        // program when it is destroyed.
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000))
            return QStringLiteral("<playerctl hung>");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };
    QCOMPARE(run({QStringLiteral("status")}), QStringLiteral("Playing"));
    // The length is printed as the bare number of microseconds, 5000000 for five seconds.
    QCOMPARE(run({QStringLiteral("metadata"), QStringLiteral("--format"),
                  QStringLiteral("{{title}}|{{album}}|{{mpris:length}}")}),
             QStringLiteral("红楼梦.txt|第五回|5000000"));
    run({QStringLiteral("pause")});
    run({QStringLiteral("next")});
    // The output of these two runs is not looked at; the log shows that both commands arrived, and
    // in this order.
    QCOMPARE(player.log, QStringList({"pause", "next"}));
}

// A second reader, or any program, holds the name: this one takes the name
// for a second instance and still answers the media keys there.
void tst_MprisService::nameHeldByAnotherProgram()
{
    BusClient other;
    const QDBusMessage held =
        other.callBus(QStringLiteral("RequestName"), {MprisService::kServiceName, 4u});
    // The reply must say that this client now owns the name; otherwise the service could take it
    // and the test would prove nothing.
    QCOMPARE(held.arguments().value(0).toUInt(), 1u);
    ScriptedPlayer player;
    MprisService service(player);
    QVERIFY(registered(service));
    // The process id keeps the names of several readers apart: process 4242 would add
    // ".instance4242" to the plain name.
    QCOMPARE(service.serviceName(),
             MprisService::kServiceName + QStringLiteral(".instance")
                 + QString::number(QCoreApplication::applicationPid()));
    BusClient client;
    const QDBusMessage reply = client.call(service.serviceName(), MprisService::kObjectPath,
                                           kPlayer, QStringLiteral("Play"));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(player.log, QStringList {"play"});
    // Gives the name back, so that a service built later can have it.
    other.callBus(QStringLiteral("ReleaseName"), {MprisService::kServiceName});
}

// No session bus (a bare window manager, a console): no media keys, and the
// player goes on as before.
void tst_MprisService::withoutABus()
{
    ScriptedPlayer player;
    // Nothing listens at this path, so the connection fails. Qt still keeps it under the name
    // "no-bus" until disconnectFromBus() below.
    const QDBusConnection none = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus"));
    QVERIFY(!none.isConnected());
    MprisService service(player, none);
    // The state may settle only once the event loop runs, so it is polled rather than read once.
    QTRY_COMPARE(service.state(), MprisService::State::Unavailable);
    QVERIFY(!service.reason().isEmpty());
    player.setStatus(Status::Playing);
    // Gives work that the change of status may have queued a chance to run before the state is
    // read again.
    QCoreApplication::processEvents();
    QCOMPARE(service.state(), MprisService::State::Unavailable);
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

// A QCoreApplication is enough for D-Bus and the event loop, so these tests need no display.
QTEST_GUILESS_MAIN(tst_MprisService)
#include "tst_MprisService.moc"
