#include "FakeVoice.h"

#include <QCoreApplication>
#include <QTimer>

namespace speech::fake {

FakeVoice::FakeVoice(QStringList &log, Tokens voices, Tokens outputs)
    : m_log(log)
    , m_voices(std::move(voices))
    , m_outputs(std::move(outputs))
    , m_voice(m_voices.item(0))
{ }

bool FakeVoice::speak(const QString &text, SpeakFlags flags)
{
    m_log << QStringLiteral("speak(%1):%2").arg(flags.toInt()).arg(text);
    if (m_failNext.isError()) {
        m_error = std::exchange(m_failNext, {});
        return false;
    }
    m_error = {};
    if (flags.testFlag(SpeakFlag::PurgeBeforeSpeak)) {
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
    const bool idle = m_pending.isEmpty();
    m_pending += events;
    if (!flags.testFlag(SpeakFlag::Async)) {
        waitUntilDone(-1);
    } else if (idle) {
        QTimer::singleShot(0, this, &FakeVoice::runNext);
    }
    return true;
}

void FakeVoice::runNext()
{
    if (m_pending.isEmpty() || m_paused)
        return;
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

void FakeVoice::pause()
{
    m_log << QStringLiteral("Pause");
    m_paused = true;
}

void FakeVoice::resume()
{
    m_log << QStringLiteral("Resume");
    if (!m_paused)
        return;
    m_paused = false;
    if (!m_pending.isEmpty())
        QTimer::singleShot(0, this, &FakeVoice::runNext);
}

void FakeVoice::setRate(int rate)
{
    m_log << QStringLiteral("setRate(%1)").arg(rate);
    m_rate = qBound(-10, rate, 10);
}

void FakeVoice::setVolume(int volume)
{
    m_log << QStringLiteral("setVolume(%1)").arg(volume);
    m_volume = qBound(0, volume, 100);
}

void FakeVoice::setVoice(const Token &voice)
{
    m_log << QStringLiteral("setVoice(%1)").arg(voice.id());
    m_voice = voice;
}

void FakeVoice::setOutputStream(std::shared_ptr<SampleSink> stream)
{
    m_log << QStringLiteral("setOutputStream(%1)").arg(stream ? stream->fileName() : QString());
    m_stream = std::move(stream);
}

bool FakeVoice::waitUntilDone(int msTimeout)
{
    m_log << QStringLiteral("waitUntilDone(%1)").arg(msTimeout);
    // The fake speaks instantly: run out whatever is scripted, unless paused.
    while (!m_pending.isEmpty() && !m_paused)
        runNext();
    return m_pending.isEmpty();
}

void FakeVoice::emitStart()
{
    m_speaking = true;
    Q_EMIT streamStarted(++m_streamNumber, 0);
}

void FakeVoice::emitWord(int position, int length)
{
    Q_EMIT wordReached(m_streamNumber, 0, position, length);
}

void FakeVoice::emitEnd()
{
    m_speaking = false;
    m_paused = false;
    Q_EMIT streamEnded(m_streamNumber, 0);
}

FakeVoiceFactory::FakeVoiceFactory(QList<Token> voiceTokens, QList<Token> outputTokens)
    : m_voiceTokens(std::move(voiceTokens))
    , m_outputTokens(std::move(outputTokens))
{
    VoiceFactory::setInstance(this);
}

FakeVoiceFactory::~FakeVoiceFactory()
{
    VoiceFactory::setInstance(nullptr);
}

std::unique_ptr<Voice> FakeVoiceFactory::createVoice()
{
    auto voice = std::make_unique<FakeVoice>(log, Tokens(m_voiceTokens), Tokens(m_outputTokens));
    if (onCreate)
        onCreate(*voice);
    voices << voice.get();
    return voice;
}

} // namespace speech::fake
