#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

namespace desktop {

class MediaPlayer;
class MprisPlayerAdaptor;

// Puts the reader on the session bus as a media player (MPRIS 2), so that the
// media keys, a headset's button, the desktop's sound menu and playerctl
// control it. It asks for org.mpris.MediaPlayer2.tingshu; when another program
// holds that name (a second reader), for the name with this process's id
// added, as the interface suggests for a second instance. Nothing it does
// waits on the bus: the name is asked for asynchronously, and a missing bus
// only leaves the reader without media keys.
class MprisService : public QObject
{
    Q_OBJECT

public:
    static inline const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.tingshu");
    static inline const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

    enum class State {
        Pending, // the name was asked for, the bus has not answered yet
        Registered, // the name is ours: serviceName()
        Unavailable, // no bus, or the bus refused: reason()
    };
    Q_ENUM(State)

    // Starts at once on the connection (the session bus unless one is given).
    explicit MprisService(MediaPlayer &player, QObject *parent = nullptr);
    MprisService(MediaPlayer &player, const QDBusConnection &connection, QObject *parent = nullptr);
    ~MprisService() override;

    State state() const { return m_state; }
    // The name held on the bus, once Registered.
    QString serviceName() const { return m_name; }
    // Why the service is Unavailable (for a log, not for the user).
    QString reason() const { return m_reason; }

Q_SIGNALS:
    void stateChanged(desktop::MprisService::State state);

private:
    void requestName(const QString &name);
    void nameReplied(const QString &name, quint32 reply);
    void fail(const QString &reason);
    // Tells the bus which properties differ from what it was told last.
    void publishChanges();
    static QVariantMap rootProperties(const MediaPlayer &player);
    QVariantMap playerProperties() const;

    MediaPlayer &m_player;
    QDBusConnection m_connection;
    MprisPlayerAdaptor *m_playerAdaptor = nullptr;
    State m_state = State::Pending;
    QString m_name;
    QString m_reason;
    bool m_registeredObject = false;
    QVariantMap m_published;
};

} // namespace desktop
