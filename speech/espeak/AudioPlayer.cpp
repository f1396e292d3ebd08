#include "AudioPlayer.h"

#include <QCoreApplication>
#include <QObject>

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace speech {

namespace {

// Holds the loop's lock: callbacks run on the loop's thread with it held.
class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop *loop)
        : m_loop(loop)
    {
        pa_threaded_mainloop_lock(m_loop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

SpeechError noOutput()
{
    return {ErrorReason::Playback, kNoAudioOutputMessage};
}

SpeechError broken()
{
    return {ErrorReason::Playback, QStringLiteral("音频输出设备出错，朗读已中止。")};
}

// How much the server holds ahead of what is heard. The voice keeps a little more than this
// written ahead of the played position.
constexpr pa_usec_t kServerBufferUsec = 150 * 1000;
// The voice asks for the server's timing at least every half second while it plays.
constexpr qint64 kTimingStaleMs = 1000;

} // namespace

AudioPlayer::AudioPlayer(int sampleRate)
    : m_sampleRate(sampleRate)
{ }

AudioPlayer::~AudioPlayer()
{
    if (!m_loop)
        return;
    // With the loop's thread gone no callback runs any more.
    pa_threaded_mainloop_stop(m_loop);
    if (m_timingUpdate)
        pa_operation_unref(m_timingUpdate);
    if (m_stream) {
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
    }
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    pa_threaded_mainloop_free(m_loop);
}

SpeechError AudioPlayer::cannotOpen() const
{
    return {ErrorReason::Playback,
            QStringLiteral("无法打开音频输出设备“%1”。").arg(m_outputDescription)};
}

void AudioPlayer::failLocked(const SpeechError &error)
{
    if (!m_error.isError())
        m_error = error;
    notify();
}

void AudioPlayer::contextStateChanged(pa_context *context, void *player)
{
    auto *self = static_cast<AudioPlayer *>(player);
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY && !self->m_stream) {
        // The output is the one that is the default now: each reading follows the user's choice.
        if (pa_operation *op = pa_context_get_sink_info_by_name(context, "@DEFAULT_SINK@",
                                                                &defaultOutputFound, self))
            pa_operation_unref(op);
        else
            self->failLocked(noOutput());
    } else if (!PA_CONTEXT_IS_GOOD(state)) {
        self->failLocked(self->m_ready ? broken() : noOutput());
    }
}

void AudioPlayer::defaultOutputFound(pa_context *, const pa_sink_info *info, int eol, void *player)
{
    auto *self = static_cast<AudioPlayer *>(player);
    if (info)
        self->m_outputDescription = QString::fromUtf8(info->description);
    if (eol == 0)
        return;
    if (self->m_outputDescription.isEmpty())
        self->failLocked(noOutput());
    else
        self->openStream();
}

void AudioPlayer::openStream()
{
    const pa_sample_spec samples {PA_SAMPLE_S16LE, uint32_t(m_sampleRate), 1};
    m_stream = pa_stream_new(m_context, "朗读", &samples, nullptr);
    if (!m_stream)
        return failLocked(cannotOpen());
    pa_stream_set_state_callback(m_stream, &AudioPlayer::streamStateChanged, this);
    pa_stream_set_underflow_callback(m_stream, &AudioPlayer::underflow, this);
    pa_buffer_attr attr {};
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(kServerBufferUsec, &samples));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    const auto flags =
        pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_ADJUST_LATENCY
                          | (m_suspended ? PA_STREAM_START_CORKED : PA_STREAM_NOFLAGS));
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        failLocked(cannotOpen());
}

void AudioPlayer::streamStateChanged(pa_stream *stream, void *player)
{
    auto *self = static_cast<AudioPlayer *>(player);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) {
        self->m_ready = true;
        self->notify();
    } else if (!PA_STREAM_IS_GOOD(state)) {
        self->failLocked(self->m_ready ? broken() : self->cannotOpen());
    }
}

void AudioPlayer::underflow(pa_stream *, void *player)
{
    auto *self = static_cast<AudioPlayer *>(player);
    self->m_underflow = true;
    self->notify();
}

void AudioPlayer::notify()
{
    if (m_notify)
        m_notify();
}

void AudioPlayer::onStateChanged(QObject *context, std::function<void()> handler)
{
    auto notify = [context, handler = std::move(handler)] {
        QMetaObject::invokeMethod(context, handler, Qt::QueuedConnection);
    };
    if (!m_loop) {
        m_notify = std::move(notify);
        return;
    }
    LoopLock lock(m_loop);
    m_notify = std::move(notify);
}

SpeechError AudioPlayer::start(bool suspended)
{
    m_sinceStart.start();
    m_suspended = suspended;
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return noOutput();
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop),
                               name.isEmpty() ? "tingshu" : name.constData());
    if (!m_context)
        return noOutput();
    pa_context_set_state_callback(m_context, &AudioPlayer::contextStateChanged, this);
    // No server is no output: the reader does not start one of its own. Nothing listening on
    // the server's socket is known at once; the rest is asked of the server on the loop's
    // thread.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return noOutput();
    if (pa_threaded_mainloop_start(m_loop) < 0)
        return noOutput();
    return {};
}

bool AudioPlayer::isReady() const
{
    if (!m_loop)
        return false;
    LoopLock lock(m_loop);
    return m_ready && !m_error.isError();
}

qint64 AudioPlayer::msServerSilent() const
{
    if (!m_loop || m_suspended)
        return 0;
    LoopLock lock(m_loop);
    if (!m_ready || !m_timingUpdate
        || pa_operation_get_state(m_timingUpdate) != PA_OPERATION_RUNNING)
        return 0;
    return m_timingAsked.elapsed();
}

void AudioPlayer::write(const qint16 *samples, qsizetype count)
{
    if (!m_loop || count <= 0)
        return;
    LoopLock lock(m_loop);
    if (!m_ready || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    // The server takes more than its target length: the voice keeps the amount small itself.
    const size_t bytes = size_t(count) * sizeof(qint16);
    if (pa_stream_write(m_stream, samples, bytes, nullptr, 0, PA_SEEK_RELATIVE) == 0) {
        m_written += count;
        m_underflow = false;
    }
}

void AudioPlayer::endOfData()
{
    if (!m_loop || m_ended)
        return;
    LoopLock lock(m_loop);
    if (!m_ready)
        return;
    m_ended = true;
    if (pa_operation *op = pa_stream_trigger(m_stream, nullptr, nullptr))
        pa_operation_unref(op);
}

void AudioPlayer::suspend()
{
    if (!m_loop || m_suspended)
        return;
    playedSamples();
    LoopLock lock(m_loop);
    // A stream not open yet opens corked.
    m_suspended = true;
    if (!m_ready)
        return;
    if (pa_operation *op = pa_stream_cork(m_stream, 1, nullptr, nullptr))
        pa_operation_unref(op);
}

void AudioPlayer::resume()
{
    if (!m_loop || !m_suspended)
        return;
    LoopLock lock(m_loop);
    m_suspended = false;
    if (!m_ready)
        return;
    if (pa_operation *op = pa_stream_cork(m_stream, 0, nullptr, nullptr))
        pa_operation_unref(op);
    // What was held back by prebuffering plays now that nothing more comes.
    if (m_ended) {
        if (pa_operation *op = pa_stream_trigger(m_stream, nullptr, nullptr))
            pa_operation_unref(op);
    }
}

qint64 AudioPlayer::playedSamples() const
{
    // Corked, the server's reported time still creeps on as its latency estimate changes:
    // nothing is heard, so the position holds.
    if (!m_loop || m_suspended)
        return m_played;
    LoopLock lock(m_loop);
    if (!m_ready)
        return m_played;
    // The server's timing is asked for while the voice looks at it, not on a clock of the
    // library's own: a paused or idle reading wakes nobody.
    if (!m_timingUpdate || pa_operation_get_state(m_timingUpdate) != PA_OPERATION_RUNNING) {
        if (m_timingUpdate)
            pa_operation_unref(m_timingUpdate);
        m_timingAsked.start();
        m_timingUpdate = pa_stream_update_timing_info(
            m_stream,
            [](pa_stream *, int, void *player) {
                static_cast<AudioPlayer *>(player)->m_timingAnswered.start();
            },
            const_cast<AudioPlayer *>(this));
    }
    // The library goes on interpolating the time from its own clock however long the server
    // has not answered: a server that stopped (hung, or stopped by a debugger) would seem to
    // play on in silence. What it has not confirmed lately is not known to be heard.
    if (!m_timingAnswered.isValid() || m_timingAnswered.hasExpired(kTimingStaleMs))
        return m_played;
    pa_usec_t usec = 0;
    if (pa_stream_get_time(m_stream, &usec) == 0)
        m_played = std::clamp(qint64(usec) * m_sampleRate / 1000000, m_played, m_written);
    return m_played;
}

SpeechError AudioPlayer::error() const
{
    if (!m_loop)
        return {};
    LoopLock lock(m_loop);
    return m_error;
}

} // namespace speech
