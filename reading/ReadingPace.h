#pragma once

#include <QList>
#include <QtGlobal>

// How fast a reading goes as heard: the share of the text read and the time
// left at the speed of the last half minute, so that a new rate shows soon.
// The status line and the desktop's media controls tell the same figures from it.
// Times are milliseconds on the caller's steady clock; positions count UTF-16
// units of the text.
class ReadingPace
{
public:
    // A reading of a text this long starts at `now`, from the offset `from`
    // into it (reading from the caret, a chapter): what lies before counts as
    // read, and none of it as heard.
    // The speed heard in the reading before, if any, stands until this one
    // has been heard long enough: a jump moves the voice, not its speed.
    void start(qsizetype textLength, qint64 now, qsizetype from = 0);
    // The voice's rate changed: the speed heard so far no longer holds.
    void restartSpeed(qint64 now);
    // The pause is no part of the speed: the time it lasts is left out.
    void setPaused(bool paused, qint64 now);
    // The reading reached position (the end of the word heard) at `now`.
    void heard(qsizetype position, qint64 now);

    qsizetype length() const { return m_length; }
    qsizetype position() const { return m_position; }
    // 0 ... 100.
    int percent() const;
    // Milliseconds a unit of the text takes at the speed heard; -1 while too
    // little is heard to tell.
    double msPerUnit() const;
    // Seconds left at that speed, rounded up; -1 while it is not known.
    qint64 secondsLeft() const;

private:
    struct Sample
    {
        qint64 time;
        qsizetype position;
    };

    qsizetype m_length = 0;
    qsizetype m_position = 0;
    // Where the reading was when, over the last while.
    QList<Sample> m_samples;
    qint64 m_pausedAt = -1;
    // Milliseconds a unit, as last measured before a jump; -1 when unknown.
    double m_knownMsPerUnit = -1;
};
