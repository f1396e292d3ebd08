#include "AudioPlayer.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace speech {

AudioPlayer::AudioPlayer(int sampleRate)
    : m_sampleRate(sampleRate)
{ }

AudioPlayer::~AudioPlayer()
{
    if (!m_sink)
        return;
    // Stopping changes the state: nobody is to hear of it any more.
    QObject::disconnect(m_sink.get(), nullptr, nullptr, nullptr);
    m_sink->stop();
}

void AudioPlayer::onStateChanged(QObject *context, std::function<void()> handler)
{
    if (m_sink)
        QObject::connect(
            m_sink.get(), &QAudioSink::stateChanged, context,
            [handler = std::move(handler)] { handler(); }, Qt::QueuedConnection);
}

SpeechError AudioPlayer::start(bool suspended)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return {ErrorReason::Playback, kNoAudioOutputMessage};
    QAudioFormat format;
    format.setSampleRate(m_sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_io = m_sink->start();
    if (!m_io || m_sink->error() != QAudio::NoError) {
        m_sink.reset();
        m_io = nullptr;
        return {ErrorReason::Playback,
                QStringLiteral("无法打开音频输出设备“%1”。").arg(device.description())};
    }
    if (suspended)
        m_sink->suspend();
    return {};
}

void AudioPlayer::write(const qint16 *samples, qsizetype count)
{
    m_pending.append(reinterpret_cast<const char *>(samples), count * qsizetype(sizeof(qint16)));
    flush();
}

void AudioPlayer::flush()
{
    if (!m_io || m_pending.isEmpty())
        return;
    // The device may take part of a sample; the rest follows in the next write.
    const qint64 n = m_io->write(m_pending.constData(), m_pending.size());
    if (n > 0) {
        m_pending.remove(0, n);
        m_written += n;
    }
}

void AudioPlayer::suspend()
{
    if (m_sink)
        m_sink->suspend();
}

void AudioPlayer::resume()
{
    if (m_sink)
        m_sink->resume();
}

qint64 AudioPlayer::playedSamples() const
{
    if (!m_sink)
        return 0;
    return m_sink->processedUSecs() * m_sampleRate / 1000000;
}

SpeechError AudioPlayer::error() const
{
    if (!m_sink || m_sink->error() == QAudio::NoError || m_sink->error() == QAudio::UnderrunError)
        return {};
    return {ErrorReason::Playback, QStringLiteral("音频输出设备出错，朗读已中止。")};
}

bool AudioPlayer::isIdle() const
{
    return m_sink && m_sink->state() == QAudio::IdleState;
}

} // namespace speech
