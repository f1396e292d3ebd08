#pragma once

#include "SpeechTypes.h"

#include <QByteArray>

#include <functional>
#include <memory>

class QAudioSink;
class QIODevice;
class QObject;

namespace speech {

// What the user is told when the machine has no audio output to read on.
inline const QString kNoAudioOutputMessage = QStringLiteral("没有可用的音频输出设备，无法朗读。");

// Mono 16-bit samples out to the default audio output through a QAudioSink in push mode.
// The caller feeds it when the played position says the device will want more, and paces
// itself by playedSamples(): Qt's pull mode stalls on PulseAudio, and bytesFree() stays 0 in
// push mode, so neither can set the pace.
class AudioPlayer
{
public:
    explicit AudioPlayer(int sampleRate);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer &) = delete;
    AudioPlayer &operator=(const AudioPlayer &) = delete;

    // Opens the default output; an error when there is none or it refuses the format.
    SpeechError start(bool suspended);
    // Calls `handler` from `context`'s event loop whenever the device changes state (it ran
    // dry, failed, ...), never from inside this player's own calls.
    void onStateChanged(QObject *context, std::function<void()> handler);
    // Writes the samples (all of them: what the device does not take now waits here).
    void write(const qint16 *samples, qsizetype count);
    // Hands waiting samples to the device.
    void flush();
    void suspend();
    void resume();

    qint64 writtenSamples() const { return m_written / 2; }
    qint64 pendingSamples() const { return m_pending.size() / 2; }
    // How far the device has played, in samples.
    qint64 playedSamples() const;
    // The device failed after it had started.
    SpeechError error() const;
    // The device has played everything it was given and is waiting for more.
    bool isIdle() const;

private:
    int m_sampleRate;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice *m_io = nullptr;
    QByteArray m_pending;
    qint64 m_written = 0; // bytes the device accepted
};

} // namespace speech
