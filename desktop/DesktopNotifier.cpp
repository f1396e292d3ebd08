/*
 * Sends desktop notifications over D-Bus and reports when the user asks for the folder that
 * belongs to one. notify sends the call without waiting; the reply brings the id under which the
 * folder is kept in m_folders. actionInvoked looks that id up and closed drops it, so a folder is
 * remembered until its notification is closed.
 */
#include "DesktopNotifier.h"

#include "SessionBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace desktop {

namespace {

// A notification service that takes longer than this is taken to be none.
constexpr int kTimeoutMs = 5000;

} // namespace

DesktopNotifier::DesktopNotifier(QObject *parent)
    : DesktopNotifier(desktop::sessionBus(), parent)
{ }

DesktopNotifier::DesktopNotifier(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
{
    if (!m_connection.isConnected())
        return;
    // Matched by any sender: naming the service would ask the bus for its
    // owner, and wait for the answer.
    const QString interface = kService;
    m_connection.connect(QString(), kPath, interface, QStringLiteral("ActionInvoked"), this,
                         SLOT(actionInvoked(uint, QString)));
    m_connection.connect(QString(), kPath, interface, QStringLiteral("NotificationClosed"), this,
                         SLOT(closed(uint, uint)));
}

void DesktopNotifier::notify(const QString &summary, const QString &body, const QString &folder)
{
    if (!m_connection.isConnected()) {
        // Here failed is emitted before notify returns, whereas an error from the call itself
        // arrives later, through the watcher.
        m_lastError = QStringLiteral("no session bus");
        Q_EMIT failed(m_lastError);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // A flat list of pairs: the key that ActionInvoked brings back, then the label shown.
    QStringList actions;
    if (!folder.isEmpty())
        actions << kOpenFolder << tr("打开文件夹");
    const QVariantMap hints {{QStringLiteral("desktop-entry"), QStringLiteral("tingshu")}};
    // The casts fix the D-Bus types of the arguments. An id of 0 asks for a new notification
    // instead of replacing an old one, and -1 leaves the display time to the service.
    call << tr("岚竹听书") << uint(0) << QStringLiteral("tingshu") << summary << body << actions
         << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call, kTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, folder] {
        // The watcher is still emitting its signal here, so its deletion is put off to the event
        // loop.
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            m_lastError = reply.error().message();
            Q_EMIT failed(m_lastError);
            return;
        }
        m_lastError.clear();
        if (!folder.isEmpty())
            m_folders.insert(reply.value(), folder);
        Q_EMIT shown(reply.value());
    });
}

void DesktopNotifier::actionInvoked(uint id, const QString &action)
{
    // The service's signals can concern other programs' notifications too; an id that is not in
    // m_folders is passed over.
    const auto found = m_folders.constFind(id);
    if (found != m_folders.cend() && action == kOpenFolder)
        Q_EMIT openFolderRequested(*found);
}

void DesktopNotifier::closed(uint id, uint)
{
    m_folders.remove(id);
}

} // namespace desktop
