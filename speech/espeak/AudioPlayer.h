#pragma once

#include "SpeechTypes.h"

#include <QElapsedTimer>

#include <atomic>
#include <functional>

class QObject;

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace speech {

// Mono 16-bit samples out to the sound server's default output, through PulseAudio's own
// client library (PipeWire speaks it too). Each player opens a connection of its own, so
// every reading goes to the output that is the default now, and a server that went away and
// came back is used again at once. (Qt Multimedia keeps one connection for the process: when
// the server goes, it tries again once, three seconds later, and never after.)
//
// The caller feeds it when the played position says the device will want more, and paces
// itself by playedSamples().
class AudioPlayer
{
public:
    explicit AudioPlayer(int sampleRate);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer &) = delete;
    AudioPlayer &operator=(const AudioPlayer &) = delete;

    // Connects to the server and opens a stream on its default output; an error when there
    // is no server or no output, or the output refuses the stream.
    SpeechError start(bool suspended);
    // Calls `handler` from `context`'s event loop whenever the output needs looking at (it
    // ran dry, it failed, the server went away), never from inside this player's own calls.
    // `context` must outlive the player.
    void onStateChanged(QObject *context, std::function<void()> handler);
    // Queues the samples on the server.
    void write(const qint16 *samples, qsizetype count);
    // Nothing more will be written: what is queued is played even if it is shorter than the
    // server waits for before it starts.
    void endOfData();
    void suspend();
    void resume();

    qint64 writtenSamples() const { return m_written; }
    // How far the output has played, in samples: what is heard now.
    qint64 playedSamples() const;
    // The output failed after it had started.
    SpeechError error() const;
    // The output has played everything it was given and is waiting for more.
    bool isIdle() const { return m_written > 0 && m_underflow; }

private:
    static void contextStateChanged(pa_context *context, void *player);
    static void streamStateChanged(pa_stream *stream, void *player);
    static void underflow(pa_stream *stream, void *player);
    void notify();
    bool waitForDefaultOutput();

    int m_sampleRate;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    mutable pa_operation *m_timingUpdate = nullptr;
    QElapsedTimer m_timingAnswered; // since the server last told its timing (loop locked)
    QString m_outputDescription;
    std::function<void()> m_notify; // touched with the loop locked
    qint64 m_written = 0;
    mutable qint64 m_played = 0;
    bool m_ended = false;
    bool m_suspended = false;
    std::atomic<bool> m_underflow = false;
};

} // namespace speech
