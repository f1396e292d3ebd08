#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QtTest>

namespace testsupport {

// A value as it came over the bus, with its variants and dictionaries opened.
inline QVariant unwrapBusValue(const QVariant &value)
{
    if (value.canConvert<QDBusVariant>())
        return unwrapBusValue(value.value<QDBusVariant>().variant());
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::MapType) {
            QVariantMap map = qdbus_cast<QVariantMap>(argument);
            for (QVariant &entry : map)
                entry = unwrapBusValue(entry);
            return map;
        }
    }
    return value;
}

inline QVariantMap unwrapBusMap(const QVariant &value)
{
    QVariantMap map = unwrapBusValue(value).toMap();
    for (QVariant &entry : map)
        entry = unwrapBusValue(entry);
    return map;
}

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
    // Every property of an object's interface (org.freedesktop.DBus.Properties.GetAll),
    // opened; empty when the call failed.
    QVariantMap properties(const QString &service, const QString &path, const QString &interface)
    {
        const QDBusMessage reply =
            call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                 QStringLiteral("GetAll"), {interface});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return unwrapBusMap(reply.arguments().constFirst());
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
