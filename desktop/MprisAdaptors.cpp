/*
 * Answers the bus by asking the MediaPlayer at that moment; neither adaptor keeps a copy of its
 * state. Values are shaped on the way through: the status becomes a word, the track a map, and a
 * written rate or volume is clamped. Next, Previous, Pause and Play check the matching can...()
 * first, while PlayPause, Stop and Raise go straight to the player.
 */
#include "MprisAdaptors.h"

#include "MediaPlayer.h"

#include <QDBusObjectPath>

namespace desktop {

MprisRootAdaptor::MprisRootAdaptor(QObject *service, MediaPlayer &player)
    : QDBusAbstractAdaptor(service)
    , m_player(player)
{ }

QString MprisRootAdaptor::identity() const
{
    return tr("岚竹听书");
}

void MprisRootAdaptor::Raise()
{
    m_player.raise();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject *service, MediaPlayer &player)
    : QDBusAbstractAdaptor(service)
    , m_player(player)
{ }

QString MprisPlayerAdaptor::playbackStatus() const
{
    // Stopped shares the final return, so a value outside the enum would also read as Stopped.
    switch (m_player.status()) {
    case MediaPlayer::Status::Playing:
        return QStringLiteral("Playing");
    case MediaPlayer::Status::Paused:
        return QStringLiteral("Paused");
    case MediaPlayer::Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

double MprisPlayerAdaptor::rate() const
{
    return m_player.rate();
}

void MprisPlayerAdaptor::setRate(double rate)
{
    // A rate of 0 means pause, and one outside the range is taken as its nearest end.
    if (rate <= 0) {
        // Handled before the clamping: with a minimum of 0.5, a rate of 0 would otherwise set half
        // speed instead of pausing.
        m_player.pause();
        return;
    }
    m_player.setRate(qBound(m_player.minimumRate(), rate, m_player.maximumRate()));
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    const MediaPlayer::Track track = m_player.track();
    QVariantMap map;
    // The id must travel as an object path, not a string; serial 7 gives
    // /cn/lanzhu/tingshu/text/7.
    map.insert(QStringLiteral("mpris:trackid"),
               QVariant::fromValue(QDBusObjectPath(
                   QStringLiteral("/cn/lanzhu/tingshu/text/%1").arg(track.serial))));
    map.insert(QStringLiteral("xesam:title"), track.title);
    // What the track lacks is left out rather than sent empty; a length of 0 means not known yet.
    if (!track.chapter.isEmpty())
        map.insert(QStringLiteral("xesam:album"), track.chapter);
    if (track.lengthUs > 0)
        map.insert(QStringLiteral("mpris:length"), qlonglong(track.lengthUs));
    if (!track.artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), track.artUrl);
    return map;
}

double MprisPlayerAdaptor::volume() const
{
    return m_player.volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    // 1.4 becomes 1.0 and -0.2 becomes 0.0, so the player gets a volume in its range.
    m_player.setVolume(qBound(0.0, volume, 1.0));
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_player.positionUs();
}

double MprisPlayerAdaptor::minimumRate() const
{
    return m_player.minimumRate();
}

double MprisPlayerAdaptor::maximumRate() const
{
    return m_player.maximumRate();
}

bool MprisPlayerAdaptor::canGoNext() const
{
    return m_player.canGoNext();
}

bool MprisPlayerAdaptor::canGoPrevious() const
{
    return m_player.canGoPrevious();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return m_player.canPlay();
}

bool MprisPlayerAdaptor::canPause() const
{
    return m_player.canPause();
}

// Commands the player cannot do now are ignored, as the interface asks.
void MprisPlayerAdaptor::Next()
{
    if (m_player.canGoNext())
        m_player.next();
}

void MprisPlayerAdaptor::Previous()
{
    if (m_player.canGoPrevious())
        m_player.previous();
}

void MprisPlayerAdaptor::Pause()
{
    if (m_player.canPause())
        m_player.pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    // Passed on unchecked: whether it means play or pause depends on the player's own state.
    m_player.playPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_player.stop();
}

void MprisPlayerAdaptor::Play()
{
    if (m_player.canPlay())
        m_player.play();
}

} // namespace desktop
