/*
 * Commands are only written to log as text, so play() or setRate() leaves status and rate as they
 * were until the test changes them. Answers come from values the test sets, apart from a few fixed
 * ones such as the volume. setStatus, setTrack and setRateShown store a value and then emit
 * changed, so a listener already reads the new one. position and hasNext are plain fields and
 * change without a signal.
 */
#pragma once

#include "MediaPlayer.h"

#include <QStringList>

// A media player whose answers a test sets and whose commands it reads back.
class ScriptedPlayer : public desktop::MediaPlayer
{
    Q_OBJECT

public:
    Status status() const override { return m_status; }
    Track track() const override { return m_track; }
    qint64 positionUs() const override { return position; }
    double rate() const override { return m_rate; }
    double minimumRate() const override { return 0.5; }
    double maximumRate() const override { return 3.0; }
    // The factor is logged as given, not held to the 0.5 to 3.0 range; 2.0 reads as "setRate(2)".
    void setRate(double factor) override { log << QStringLiteral("setRate(%1)").arg(factor); }
    double volume() const override { return 0.8; }
    void setVolume(double volume) override { log << QStringLiteral("setVolume(%1)").arg(volume); }
    bool canPlay() const override { return true; }
    bool canPause() const override { return m_status == Status::Playing; }
    bool canGoNext() const override { return m_status != Status::Stopped && hasNext; }
    bool canGoPrevious() const override { return m_status != Status::Stopped; }

    void play() override { log << QStringLiteral("play"); }
    void pause() override { log << QStringLiteral("pause"); }
    void playPause() override { log << QStringLiteral("playPause"); }
    void stop() override { log << QStringLiteral("stop"); }
    void next() override { log << QStringLiteral("next"); }
    void previous() override { log << QStringLiteral("previous"); }
    void raise() override { log << QStringLiteral("raise"); }

    void setStatus(Status status)
    {
        m_status = status;
        Q_EMIT changed();
    }
    void setTrack(const Track &track)
    {
        m_track = track;
        Q_EMIT changed();
    }
    void setRateShown(double rate)
    {
        m_rate = rate;
        Q_EMIT changed();
    }

    QStringList log;
    qint64 position = 0;
    bool hasNext = true;

private:
    Status m_status = Status::Stopped;
    Track m_track;
    double m_rate = 1.0;
};
