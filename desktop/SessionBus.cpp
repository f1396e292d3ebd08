/*
 * Looks for signs of a bus first and connects only when there is one.
 */
#include "SessionBus.h"

#include <QFileInfo>

namespace desktop {

QDBusConnection sessionBus()
{
    const bool named = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool atRuntime = !runtime.isEmpty() && QFileInfo::exists(runtime + QLatin1String("/bus"));
    if (named || atRuntime)
        return QDBusConnection::sessionBus();
    // Looks up a name without opening a connection.
    return QDBusConnection(QStringLiteral("tingshu-no-session-bus"));
}

} // namespace desktop
