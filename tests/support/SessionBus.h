#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QtTest>

namespace testsupport {

// A second connection to the session bus, as another program on the desktop
// would have. It calls without blocking: the program under test answers
// from this same thread, so a blocking call would wait for itself.
class BusClient
{
public:
    BusClient()
        : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                     QStringLiteral("test-client")))
    { }
    ~BusClient() { QDBusConnection::disconnectFromBus(QStringLiteral("test-client")); }

    QDBusConnection &connection() { return m_connection; }
    bool isConnected() const { return m_connection.isConnected(); }

    // The reply to the call, the event loop running meanwhile.
    QDBusMessage call(const QDBusMessage &message)
    {
        QDBusPendingCall pending = m_connection.asyncCall(message, 10000);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 11000))
            return QDBusMessage::createError(QDBusError::Timeout, QStringLiteral("no answer"));
        return pending.reply();
    }
    QDBusMessage call(const QString &service, const QString &path, const QString &interface,
                      const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return call(message);
    }
    // The bus daemon's own methods (RequestName, NameHasOwner, ...).
    QDBusMessage callBus(const QString &method, const QVariantList &arguments)
    {
        return call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                    QStringLiteral("org.freedesktop.DBus"), method, arguments);
    }

private:
    QDBusConnection m_connection;
};

// Whether this process has a session bus to test on (scripts/with-session-bus.sh gives it one).
inline bool hasSessionBus()
{
    return QDBusConnection::sessionBus().isConnected();
}

} // namespace testsupport
