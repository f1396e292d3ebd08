/*
 * Describes the two D-Bus interfaces that one service object offers. Qt exports the properties and
 * public slots of each class under the name in its Q_CLASSINFO, once the parent object is
 * registered with ExportAdaptors. The property and slot names are therefore what clients call, and
 * renaming one breaks them. The properties have no NOTIFY signal; MprisService announces their
 * changes itself.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

namespace desktop {

class MediaPlayer;

// The root interface of a media player on the bus: who it is.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    // The service becomes the QObject parent and deletes the adaptor, so create it with new. The
    // player is only referenced and must outlive it.
    MprisRootAdaptor(QObject *service, MediaPlayer &player);

    // The reader is closed from its window, where a text being edited is not lost unasked.
    bool canQuit() const { return false; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const;
    // The base name of the desktop file, without path or suffix, by which clients find the icon.
    QString desktopEntry() const { return QStringLiteral("tingshu"); }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise();
    // Does nothing, in line with CanQuit, but has to exist so that a caller gets a normal reply
    // and not an unknown-method error.
    void Quit() { }

private:
    MediaPlayer &m_player;
};

// The player interface: its state, the track, and the commands.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    MprisPlayerAdaptor(QObject *service, MediaPlayer &player);

    QString playbackStatus() const;
    double rate() const;
    void setRate(double rate);
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    // In microseconds. Clients have to ask for it: MprisService leaves it out of the changes it
    // announces.
    qlonglong position() const;
    double minimumRate() const;
    double maximumRate() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    // A text's time is only estimated: there is no place to seek to by time.
    bool canSeek() const { return false; }
    // Constant, since clients take false here to mean that no command works, whatever the other
    // Can... properties say.
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // This and the next two accept the call and ignore it, matching CanSeek and the empty lists of
    // schemes and types.
    void Seek(qlonglong) { }
    void SetPosition(const QDBusObjectPath &, qlonglong) { }
    void OpenUri(const QString &) { }

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    MediaPlayer &m_player;
};

} // namespace desktop
