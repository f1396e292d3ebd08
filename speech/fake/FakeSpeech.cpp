/*
 * Stands in for a speech engine by logging calls and replaying scripted stream events instead of
 * making sound. Speak wraps the script in a start and an end event and queues it; runNext then
 * raises one event per pass of the event loop, or WaitUntilDone drains the queue at once. Pausing
 * leaves the queue in place until Resume restarts it. Voices write to the log owned by their
 * platform, so the platform must outlive their calls.
 */
#include "FakeSpeech.h"

#include "../SpFileStream.h"

#include <QCoreApplication>
#include <QTimer>

namespace speech::fake {

FakeVoice::FakeVoice(QStringList &log, SpObjectTokens voices, SpObjectTokens outputs)
    : m_log(log)
    , m_voices(std::move(voices))
    , m_outputs(std::move(outputs))
    , m_voice(m_voices.Item(0))
{ }

bool FakeVoice::Speak(const QString &text, int flags)
{
    m_log << QStringLiteral("Speak(%1):%2").arg(flags).arg(text);
    if (m_failNext.isError()) {
        // The exchange makes the failure one-shot. Returning here skips the purge too, so queued
        // events and the last text stay as they were.
        m_error = std::exchange(m_failNext, {});
        return false;
    }
    m_error = {};
    if (flags & SVSFPurgeBeforeSpeak) {
        m_pending.clear();
        m_paused = false;
        if (m_speaking)
            emitEnd();
        if (text.isEmpty())
            return true;
    }
    m_lastText = text;
    if (m_script.isEmpty())
        return true;
    QList<Event> events = m_script;
    if (events.first().kind != Event::Start)
        events.prepend(Event {Event::Start});
    if (events.last().kind != Event::End)
        events.append(Event {Event::End});
    // Taken before the new events are added: a queue that already holds events is not given a
    // second timer here.
    const bool idle = m_pending.isEmpty();
    m_pending += events;
    if (!(flags & SVSFlagsAsync)) {
        // Adds its own WaitUntilDone(-1) line to the log after the Speak line.
        WaitUntilDone(-1);
    } else if (idle) {
        QTimer::singleShot(0, this, &FakeVoice::runNext);
    }
    return true;
}

void FakeVoice::runNext()
{
    if (m_pending.isEmpty() || m_paused)
        return;
    // Removed before it is raised, so a slot that calls Speak or purges sees a queue without it.
    const Event event = m_pending.takeFirst();
    switch (event.kind) {
    case Event::Start:
        emitStart();
        break;
    case Event::Word:
        emitWord(event.position, event.length);
        break;
    case Event::End:
        emitEnd();
        break;
    }
    if (!m_pending.isEmpty())
        QTimer::singleShot(0, this, &FakeVoice::runNext);
}

void FakeVoice::Pause()
{
    m_log << QStringLiteral("Pause");
    m_paused = true;
}

void FakeVoice::Resume()
{
    m_log << QStringLiteral("Resume");
    if (!m_paused)
        return;
    m_paused = false;
    if (!m_pending.isEmpty())
        QTimer::singleShot(0, this, &FakeVoice::runNext);
}

void FakeVoice::SetRate(int rate)
{
    m_log << QStringLiteral("SetRate(%1)").arg(rate);
    // The log keeps the value as passed: SetRate(15) logs 15 but stores 10.
    m_rate = qBound(-10, rate, 10);
}

void FakeVoice::SetVolume(int volume)
{
    m_log << QStringLiteral("SetVolume(%1)").arg(volume);
    m_volume = qBound(0, volume, 100);
}

void FakeVoice::SetVoice(const SpObjectToken &voice)
{
    m_log << QStringLiteral("SetVoice(%1)").arg(voice.Id());
    m_voice = voice;
}

void FakeVoice::SetAudioOutputStream(std::shared_ptr<SpFileStream> stream)
{
    m_log
        << QStringLiteral("SetAudioOutputStream(%1)").arg(stream ? stream->fileName() : QString());
    m_stream = std::move(stream);
}

bool FakeVoice::WaitUntilDone(int msTimeout)
{
    m_log << QStringLiteral("WaitUntilDone(%1)").arg(msTimeout);
    // The fake speaks instantly: run out whatever is scripted, unless paused.
    while (!m_pending.isEmpty() && !m_paused)
        runNext();
    // False only when a pause left events queued; the timeout is merely logged.
    return m_pending.isEmpty();
}

void FakeVoice::emitStart()
{
    m_speaking = true;
    Q_EMIT StartStream(++m_streamNumber, 0);
}

void FakeVoice::emitWord(int position, int length)
{
    Q_EMIT Word(m_streamNumber, 0, position, length);
}

void FakeVoice::emitEnd()
{
    m_speaking = false;
    m_paused = false;
    Q_EMIT EndStream(m_streamNumber, 0);
}

FakePlatform::FakePlatform(QList<SpObjectToken> voiceTokens, QList<SpObjectToken> outputTokens)
    : m_voiceTokens(std::move(voiceTokens))
    , m_outputTokens(std::move(outputTokens))
{
    SpeechPlatform::setInstance(this);
}

FakePlatform::~FakePlatform()
{
    SpeechPlatform::setInstance(nullptr);
}

std::unique_ptr<ISpeechVoice> FakePlatform::createVoice()
{
    auto voice = std::make_unique<FakeVoice>(log, SpObjectTokens(m_voiceTokens),
                                             SpObjectTokens(m_outputTokens));
    if (onCreate)
        onCreate(*voice);
    // Added after onCreate, so the hook does not find the new voice in this list yet.
    voices << voice.get();
    return voice;
}

} // namespace speech::fake
