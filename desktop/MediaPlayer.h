#pragma once

#include <QObject>
#include <QString>

namespace desktop {

// What the desktop's media controls (media keys, a headset's button, the sound
// menu, playerctl) see of the reader and ask of it, in a player's terms: the
// text read is the track. The main window implements it over its commands;
// tests over a script. Commands the reader cannot do now are ignored, as the
// can...() answers say.
class MediaPlayer : public QObject
{
    Q_OBJECT

public:
    enum class Status { Stopped, Playing, Paused };

    struct Track
    {
        // Changes whenever another text is read: a player shows it as a new track.
        int serial = 0;
        QString title;
        // The chapter being read; empty when the text has none.
        QString chapter;
        // The whole text's length at the reading's pace; 0 while not known.
        qint64 lengthUs = 0;
        // A picture for the track (file: URL); empty when none.
        QString artUrl;

        bool operator==(const Track &) const = default;
    };

    using QObject::QObject;

    virtual Status status() const = 0;
    virtual Track track() const = 0;
    // How far into the track the reading is, at its pace.
    virtual qint64 positionUs() const = 0;
    // The speed as a factor of the normal one.
    virtual double rate() const = 0;
    virtual double minimumRate() const = 0;
    virtual double maximumRate() const = 0;
    virtual void setRate(double factor) = 0;
    // 0 ... 1.
    virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;

    virtual bool canPlay() const = 0;
    virtual bool canPause() const = 0;
    virtual bool canGoNext() const = 0;
    virtual bool canGoPrevious() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playPause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    // Brings the reader's window to the front.
    virtual void raise() = 0;

Q_SIGNALS:
    // Any of the answers above may have changed (the position aside, which
    // moves all the time and is asked for).
    void changed();
};

} // namespace desktop
