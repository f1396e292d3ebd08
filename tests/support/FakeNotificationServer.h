/*
 * Plays the desktop's side of the notification protocol over the real session bus. A program's
 * Notify call arrives at the slot of that name, which stores it in `shown` and returns an id; the
 * test then passes that id to invoke() or close(), which send the matching signal back. Check
 * isRegistered() before relying on any of this, and keep the event loop running so that calls are
 * delivered.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace testsupport {

// A desktop's notification service (org.freedesktop.Notifications) on a
// connection of its own to the session bus: it keeps what it was asked to
// show, and presses a notification's button as a user would.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        uint id;
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    FakeNotificationServer()
        : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                     QStringLiteral("fake-notifications")))
    {
        // The object is exported before the name is requested, so a client that sees the name
        // finds the object behind it. Registration fails when another service already owns the
        // name.
        m_registered = m_connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                                   this, QDBusConnection::ExportAllSlots)
            && m_connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~FakeNotificationServer() override
    {
        // m_connection still refers to the connection here, so the name is given up explicitly
        // instead of waiting for the connection to close.
        m_connection.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
    }

    bool isRegistered() const { return m_registered; }
    QList<Shown> shown;

    // The user presses the button with this key.
    void invoke(uint id, const QString &action)
    {
        emitSignal(QStringLiteral("ActionInvoked"), {id, action});
    }
    // The suffix keeps the second argument unsigned, the type the signal carries on the bus.
    void close(uint id) { emitSignal(QStringLiteral("NotificationClosed"), {id, 2u}); }

public Q_SLOTS:
    // The parameter types form the method's D-Bus signature, so the unused ones must stay. The
    // second, the id to replace, is ignored: a replacement is stored as a new entry.
    uint Notify(const QString &appName, uint, const QString &, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int)
    {
        // Ids start at 1, as 0 is not a valid notification id; entry `id - 1` of `shown` belongs
        // to it as long as the test removes nothing.
        const uint id = uint(shown.size()) + 1;
        shown.append({id, appName, summary, body, actions, hints});
        return id;
    }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    // The entry stays in `shown` after closing.
    void CloseNotification(uint id) { close(id); }

private:
    void emitSignal(const QString &name, const QVariantList &arguments)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                       QStringLiteral("org.freedesktop.Notifications"), name);
        signal.setArguments(arguments);
        m_connection.send(signal);
    }

    QDBusConnection m_connection;
    bool m_registered = false;
};

} // namespace testsupport
