/*
 * Exports the player object, obtains a bus name for it, and then turns the player's changed() into
 * PropertiesChanged signals. The constructor checks the connection, registers the object, takes a
 * first snapshot and asks for the name; the answer reaches nameReplied, which settles, tries a
 * second name or gives up through fail(). m_published holds the values last announced, against
 * which publishChanges compares. Replies, deferred failures and change signals all need a running
 * event loop.
 */
#include "MprisService.h"

#include "MediaPlayer.h"
#include "MprisAdaptors.h"
#include "SessionBus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

namespace desktop {

namespace {

// Names the interface whose properties changed; it must equal the Q_CLASSINFO of
// MprisPlayerAdaptor.
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The bus's own answer codes and flags for RequestName.
constexpr quint32 kDoNotQueue = 4;
// The two replies that mean the name is ours. The flag above has the value 4 too, but belongs to
// the request.
constexpr quint32 kPrimaryOwner = 1;
constexpr quint32 kAlreadyOwner = 4;
// A bus that takes longer than this to answer is taken to be no bus.
constexpr int kBusTimeoutMs = 5000;

} // namespace

MprisService::MprisService(MediaPlayer &player, QObject *parent)
    : MprisService(player, desktop::sessionBus(), parent)
{ }

MprisService::MprisService(MediaPlayer &player, const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_connection(connection)
{
    // Both adaptors belong to this object as their parent; only the player's is kept, because
    // playerProperties reads through it.
    new MprisRootAdaptor(this, player);
    m_playerAdaptor = new MprisPlayerAdaptor(this, player);
    if (!m_connection.isConnected()) {
        // Set after the constructor returns, so that a caller connected to
        // stateChanged hears it like any other outcome.
        const QString why = m_connection.lastError().message();
        // With this as context, the call is dropped if the service is deleted first.
        QTimer::singleShot(0, this,
                           [this, why] { fail(QStringLiteral("no session bus: ") + why); });
        // changed() is not connected yet and m_registeredObject is false, so no change is
        // announced and the destructor has nothing to undo.
        return;
    }
    // Registered before the name is requested, so that a client seeing the name appear finds the
    // object already there.
    if (!m_connection.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        QTimer::singleShot(0, this, [this] {
            fail(QStringLiteral("the object path is taken on this connection"));
        });
        return;
    }
    m_registeredObject = true;
    // The baseline: without it the first change would send every property instead of those that
    // differ.
    m_published = playerProperties();
    // Several changes in one turn of the event loop go out as one signal.
    auto *coalesce = new QTimer(this);
    coalesce->setSingleShot(true);
    coalesce->setInterval(0);
    connect(coalesce, &QTimer::timeout, this, &MprisService::publishChanges);
    // Starting a running timer restarts it, so three changed() in one turn give one timeout.
    connect(&m_player, &MediaPlayer::changed, coalesce, qOverload<>(&QTimer::start));
    requestName(kServiceName);
}

MprisService::~MprisService()
{
    // After a failed registration the path may belong to another object on this connection, which
    // must stay registered.
    if (!m_registeredObject)
        return;
    m_connection.unregisterObject(kObjectPath);
    if (m_state == State::Registered) {
        // Sent, not waited for: the bus frees the name when the program ends anyway.
        QDBusMessage release = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"));
        // The name actually held, which may be the one with the process id.
        release << m_name;
        m_connection.send(release);
    }
}

void MprisService::requestName(const QString &name)
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    // Without the flag the bus could queue the request and hand over the name later, when nothing
    // here listens for it.
    request << name << kDoNotQueue;
    // As a child of this object, the watcher goes with it, and a late answer then calls nothing.
    auto *watcher =
        new QDBusPendingCallWatcher(m_connection.asyncCall(request, kBusTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, name, watcher] {
        watcher->deleteLater();
        // A reply of another type than quint32 counts as an error here too.
        const QDBusPendingReply<quint32> reply = *watcher;
        if (reply.isError())
            fail(reply.error().message());
        else
            nameReplied(name, reply.value());
    });
}

void MprisService::nameReplied(const QString &name, quint32 reply)
{
    if (reply == kPrimaryOwner || reply == kAlreadyOwner) {
        m_name = name;
        m_state = State::Registered;
        Q_EMIT stateChanged(m_state);
        return;
    }
    // Another player holds the name (most likely a second reader): the
    // interface's way for a second instance is a name of its own below it.
    if (name == kServiceName) {
        // Process 4711 asks for org.mpris.MediaPlayer2.tingshu.instance4711. A refusal of that
        // name no longer matches kServiceName, so there is no third try.
        requestName(kServiceName + QStringLiteral(".instance")
                    + QString::number(QCoreApplication::applicationPid()));
        return;
    }
    fail(QStringLiteral("the bus gave neither %1 nor %2").arg(kServiceName, name));
}

void MprisService::fail(const QString &reason)
{
    // Reason and state are set before the signal, so that a slot can read both.
    m_reason = reason;
    m_state = State::Unavailable;
    Q_EMIT stateChanged(m_state);
}

// Read through the adaptor, so a signal carries the same values as a property read. The keys must
// match the Q_PROPERTY names; Position and the constant properties are left out.
QVariantMap MprisService::playerProperties() const
{
    const MprisPlayerAdaptor &p = *m_playerAdaptor;
    return {
        {QStringLiteral("PlaybackStatus"), p.playbackStatus()},
        {QStringLiteral("Rate"), p.rate()},
        {QStringLiteral("Metadata"), p.metadata()},
        {QStringLiteral("Volume"), p.volume()},
        {QStringLiteral("MinimumRate"), p.minimumRate()},
        {QStringLiteral("MaximumRate"), p.maximumRate()},
        {QStringLiteral("CanGoNext"), p.canGoNext()},
        {QStringLiteral("CanGoPrevious"), p.canGoPrevious()},
        {QStringLiteral("CanPlay"), p.canPlay()},
        {QStringLiteral("CanPause"), p.canPause()},
    };
}

void MprisService::publishChanges()
{
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // Metadata is compared and sent as a whole: a new chapter sends the full map, not just the
        // album.
        if (m_published.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_published = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The last list names properties changed without a value; it is empty but needed for the
    // signal's signature.
    signal << kPlayerInterface << changed << QStringList();
    m_connection.send(signal);
}

} // namespace desktop
