#pragma once

#include "SpeechTypes.h"

#include <QElapsedTimer>

#include <atomic>
#include <functional>

class QObject;

struct pa_context;
struct pa_operation;
struct pa_sink_info;
struct pa_stream;
struct pa_threaded_mainloop;

namespace speech {

// Mono 16-bit samples out to the sound server's default output, through PulseAudio's own
// client library (PipeWire speaks it too). Each player opens a connection of its own, so
// every reading goes to the output that is the default now, and a server that went away and
// came back is used again at once. (Qt Multimedia keeps one connection for the process: when
// the server goes, it tries again once, three seconds later, and never after.)
//
// No call waits on the server: the connection and the stream are set up on the library's own
// thread, and the caller hears through onStateChanged when the output is ready or failed. A
// server that hangs (stopped, deadlocked) leaves the caller live and can be given up on.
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

    // Starts connecting to the server and opening a stream on its default output, and
    // returns at once. An error only when plainly no server is there (nothing listens on its
    // socket); whatever else goes wrong is told later by error().
    SpeechError start(bool suspended);
    // Calls `handler` from `context`'s event loop whenever the output needs looking at (it is
    // ready, it ran dry, it failed, the server went away), never from inside this player's own
    // calls. `context` must outlive the player; set it before start().
    void onStateChanged(QObject *context, std::function<void()> handler);
    // The stream is open and takes samples.
    bool isReady() const;
    // Milliseconds since start(): how long a stream that is not ready yet has been waited for.
    qint64 msSinceStart() const { return m_sinceStart.elapsed(); }
    // Milliseconds since the server last answered this player while it was ready and not
    // suspended; 0 while that is not so. Long, and the server hangs.
    qint64 msServerSilent() const;
    // Queues the samples on the server; nothing before the stream is ready.
    void write(const qint16 *samples, qsizetype count);
    // Nothing more will be written: what is queued is played even if it is shorter than the
    // server waits for before it starts.
    void endOfData();
    void suspend();
    void resume();

    qint64 writtenSamples() const { return m_written; }
    // How far the output has played, in samples: what is heard now.
    qint64 playedSamples() const;
    // The output could not be opened, or failed after it had started.
    SpeechError error() const;
    // The output has played everything it was given and is waiting for more.
    bool isIdle() const { return m_written > 0 && m_underflow; }

private:
    static void contextStateChanged(pa_context *context, void *player);
    static void streamStateChanged(pa_stream *stream, void *player);
    static void underflow(pa_stream *stream, void *player);
    static void defaultOutputFound(pa_context *context, const pa_sink_info *info, int eol,
                                   void *player);
    void openStream();
    SpeechError cannotOpen() const;
    void failLocked(const SpeechError &error);
    void notify();

    int m_sampleRate;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    mutable pa_operation *m_timingUpdate = nullptr;
    QElapsedTimer m_timingAnswered; // since the server last told its timing (loop locked)
    mutable QElapsedTimer
        m_timingAsked; // since the timing request under way was made (loop locked)
    QElapsedTimer m_sinceStart;
    // Set on the loop's thread, read with the loop locked.
    QString m_outputDescription;
    bool m_ready = false;
    SpeechError m_error;
    std::function<void()> m_notify; // touched with the loop locked
    qint64 m_written = 0;
    mutable qint64 m_played = 0;
    bool m_ended = false;
    bool m_suspended = false;
    std::atomic<bool> m_underflow = false;
};

} // namespace speech
