#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>

namespace desktop {

// Desktop notifications (org.freedesktop.Notifications), with one button that
// opens a folder. Sending waits for nothing: the call goes out asynchronously,
// and a desktop without a notification service just shows none.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    // The key of the button that opens the folder.
    static inline const QString kOpenFolder = QStringLiteral("open-folder");

    // On the session bus unless a connection is given.
    explicit DesktopNotifier(QObject *parent = nullptr);
    DesktopNotifier(const QDBusConnection &connection, QObject *parent = nullptr);

    // Shows summary and body; with a folder, a button 打开文件夹 that opens it.
    void notify(const QString &summary, const QString &body, const QString &folder = {});

    // The last failure to show one (no service, no bus), for a log; empty after a success.
    QString lastError() const { return m_lastError; }

Q_SIGNALS:
    // The service showed the notification, under this id.
    void shown(uint id);
    // The service could not be reached; nothing is shown.
    void failed(const QString &reason);
    // The user pressed the button of a notification that named this folder.
    void openFolderRequested(const QString &folder);

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);
    void closed(uint id, uint reason);

private:
    QDBusConnection m_connection;
    // The folder of each notification shown and not yet closed.
    QHash<uint, QString> m_folders;
    QString m_lastError;
};

} // namespace desktop
