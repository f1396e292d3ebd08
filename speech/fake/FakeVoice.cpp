/*
 * Plays texts as scripted events instead of sound, driven by the Qt event loop. A text goes
 * through queue(), where scriptFor() supplies its Start, Word and End events, and add() puts them
 * on m_pending; runNext() then raises one per turn of the loop and posts itself again while some
 * are left. A pause leaves the held events on m_pending and ends that chain, which resume() starts
 * anew. waitUntilDone() drains the same list directly and sleeps in a nested loop that the other
 * methods end through wakeWaiter(). The factory at the end lends its voices one log and passes a
 * reported degradation on.
 */
#include "FakeVoice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTimer>

namespace speech::fake {

// The log is kept by reference and must outlive the voice. m_voice reads the member m_voices, not
// the moved-from parameter, which works because the header declares m_voices first; with no voices
// value(0) gives a default VoiceInfo.
FakeVoice::FakeVoice(QStringList &log, QList<VoiceInfo> voices, QList<AudioOutput> outputs)
    : m_log(log)
    , m_voices(std::move(voices))
    , m_outputs(std::move(outputs))
    , m_voice(m_voices.value(0))
{ }

bool FakeVoice::say(const QString &text)
{
    m_log << QStringLiteral("say:%1").arg(text);
    if (failsNow())
        return false;
    // What was being said ends at once; a pause stays until resume(), as with
    // the real voice.
    silence();
    // An empty text still cuts off what was being said, but queues nothing: lastText() keeps its
    // value and a missing audio output is not reported.
    return text.isEmpty() || queue(text);
}

bool FakeVoice::enqueue(const QString &text)
{
    m_log << QStringLiteral("enqueue:%1").arg(text);
    if (failsNow())
        return false;
    m_error = {};
    if (m_state == State::Error)
        setState(State::Ready);
    return queue(text);
}

bool FakeVoice::beginSaying(const QString &firstPart)
{
    m_log << QStringLiteral("beginSaying:%1").arg(firstPart);
    if (failsNow())
        return false;
    silence();
    return queue(firstPart, true);
}

void FakeVoice::sayMore(const QString &part, bool last)
{
    m_log << (last ? QStringLiteral("sayMore(last):%1") : QStringLiteral("sayMore:%1")).arg(part);
    if (!m_open)
        return;
    m_lastText += part;
    QList<Event> events;
    if (m_scriptFromText) {
        // Positions count on from the parts before: after a first part of 2 units, a letter at
        // index 0 of this part is a Word at 2.
        events = scriptFor(part, m_openLength);
        events.removeFirst(); // the text started with its first part
        events.removeLast();
    }
    m_openLength += int(part.size());
    if (last) {
        m_open = false;
        // Unscripted, the test raises the end itself.
        if (m_openScripted)
            events.append(Event {Event::End});
    }
    add(std::move(events));
    // Needed even when no events were added: an unscripted last part closes the text, and a waiter
    // has to look again to see that it is done.
    wakeWaiter();
}

bool FakeVoice::failsNow()
{
    if (!m_failNext.isError())
        return false;
    // Taking the error out with exchange makes it strike one call only. No errorOccurred is raised
    // here; the caller learns of it from the false return.
    m_error = std::exchange(m_failNext, {});
    setState(State::Error);
    return true;
}

void FakeVoice::stop()
{
    m_log << QStringLiteral("stop");
    silence();
}

void FakeVoice::silence()
{
    m_error = {};
    m_pending.clear();
    m_open = false;
    setState(State::Ready);
    wakeWaiter();
}

bool FakeVoice::queue(const QString &text, bool open)
{
    if (!m_stream && m_outputs.isEmpty()) {
        m_error = {ErrorReason::Playback, kNoAudioOutputMessage};
        setState(State::Error);
        return false;
    }
    m_lastText = text;
    QList<Event> events = scriptFor(text);
    if (open) {
        m_open = true;
        m_openLength = int(text.size());
        m_openScripted = !events.isEmpty();
    }
    if (events.isEmpty())
        return true;
    // A script of one Word becomes Start, Word, End; for a text in parts the End is dropped again,
    // leaving Start, Word.
    if (events.first().kind != Event::Start)
        events.prepend(Event {Event::Start});
    if (events.last().kind != Event::End)
        events.append(Event {Event::End});
    if (open)
        events.removeLast(); // its end comes after its last part
    add(std::move(events));
    return true;
}

void FakeVoice::add(QList<Event> events)
{
    if (events.isEmpty())
        return;
    // A list that is not empty already has a runNext() due, or is held by a pause until resume(),
    // so only an empty one needs a timer.
    const bool idle = m_pending.isEmpty();
    m_pending += events;
    if (idle)
        QTimer::singleShot(0, this, &FakeVoice::runNext);
}

void FakeVoice::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

QList<FakeVoice::Event> FakeVoice::scriptFor(const QString &text, int base) const
{
    if (!m_scriptFromText)
        return m_script;
    QList<Event> events {Event {Event::Start}};
    for (int i = 0; i < text.size(); ++i) {
        // A character stored as a surrogate pair is one Word of length 2, and the loop skips its
        // second half. Such a hanzi followed by a digit gives Words at 0 (length 2) and at 2
        // (length 1).
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                : char32_t(text.at(i).unicode());
        if (QChar::isLetterOrNumber(c))
            events << Event {Event::Word, base + i, pair ? 2 : 1};
        i += pair;
    }
    events << Event {Event::End};
    return events;
}

// Paused, the real voice still opens its stream, but plays nothing: no word is
// heard and the stream does not end. A file stream is rendered regardless.
bool FakeVoice::holds(const Event &event) const
{
    return m_paused && !m_stream && event.kind != Event::Start;
}

void FakeVoice::runNext()
{
    // A timer may fire after silence() has emptied the list or after a pause; it then ends here
    // without posting another.
    if (m_pending.isEmpty() || holds(m_pending.first()))
        return;
    // Taken off before it is raised, because a slot may call stop() or say() and change m_pending,
    // which is read afresh below.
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
    else
        wakeWaiter();
}

void FakeVoice::pause()
{
    m_log << QStringLiteral("Pause");
    // Kept apart from the state: a pause while Ready changes no state, but the next Start then
    // leads to Paused instead of Speaking.
    m_paused = true;
    if (m_state == State::Speaking)
        setState(State::Paused);
}

void FakeVoice::resume()
{
    m_log << QStringLiteral("Resume");
    if (!m_paused)
        return;
    m_paused = false;
    if (m_state == State::Paused)
        setState(State::Speaking);
    if (!m_pending.isEmpty())
        QTimer::singleShot(0, this, &FakeVoice::runNext);
    wakeWaiter();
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

void FakeVoice::setVoice(const VoiceInfo &voice)
{
    m_log << QStringLiteral("setVoice(%1)").arg(voice.id());
    for (const VoiceInfo &installed : m_voices) {
        if (installed.id() == voice.id()) {
            m_voice = installed;
            return;
        }
    }
    m_error = {ErrorReason::Configuration, tr("没有安装语音“%1”。").arg(voice.name())};
    Q_EMIT errorOccurred(m_error.reason, m_error.message);
}

void FakeVoice::setOutputStream(std::shared_ptr<SampleSink> stream)
{
    m_log << QStringLiteral("setOutputStream(%1)").arg(stream ? stream->fileName() : QString());
    m_stream = std::move(stream);
}

bool FakeVoice::waitUntilDone(int msTimeout)
{
    m_log << QStringLiteral("waitUntilDone(%1)").arg(msTimeout);
    // The fake speaks instantly: it runs out whatever is scripted at once. What
    // a pause holds, it waits for as the real voice does, with the event loop
    // running: until it is resumed and done, or the time is up.
    const QDeadlineTimer deadline =
        msTimeout < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(msTimeout);
    // Events are drained before the deadline is looked at, so even waitUntilDone(0) raises what is
    // not held. A wait called from inside another's loop returns at once, as m_waiter can hold one
    // loop.
    for (;;) {
        while (!m_pending.isEmpty() && !holds(m_pending.first()))
            runNext();
        // A text still open waits for its next part, as the real voice does.
        const bool done = m_pending.isEmpty() && !m_open;
        if (done || deadline.hasExpired() || m_waiter)
            return done;
        QEventLoop loop;
        m_waiter = &loop;
        // Declared after loop, so m_waiter is cleared before the loop it points to is destroyed.
        const auto forget = qScopeGuard([this] { m_waiter = nullptr; });
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (!deadline.isForever())
            timeout.start(int(deadline.remainingTime()));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

void FakeVoice::wakeWaiter()
{
    if (m_waiter)
        m_waiter->quit();
}

void FakeVoice::emitStart()
{
    setState(m_paused ? State::Paused : State::Speaking);
}

void FakeVoice::emitWord(int position, int length)
{
    Q_EMIT sayingWord(position, length);
}

void FakeVoice::emitEnd()
{
    setState(State::Ready);
}

void FakeVoice::emitError(SpeechError error)
{
    m_pending.clear();
    m_open = false;
    m_error = std::move(error);
    setState(State::Error);
    wakeWaiter();
    Q_EMIT errorOccurred(m_error.reason, m_error.message);
}

FakeVoiceFactory::FakeVoiceFactory(QList<VoiceInfo> voiceInfos, QList<AudioOutput> outputs)
    : m_voiceInfos(std::move(voiceInfos))
    , m_outputs(std::move(outputs))
{
    VoiceFactory::setInstance(this);
}

FakeVoiceFactory::~FakeVoiceFactory()
{
    VoiceFactory::setInstance(nullptr);
}

std::unique_ptr<Voice> FakeVoiceFactory::createVoice()
{
    auto voice = std::make_unique<FakeVoice>(log, m_voiceInfos, m_outputs);
    if (onCreate)
        onCreate(*voice);
    voices << voice.get();
    return voice;
}

void FakeVoiceFactory::whenDegraded(QObject *context, std::function<void(const SpeechError &)> tell)
{
    m_waiting.append({context, std::move(tell)});
    if (m_degradation)
        reportDegradation(*m_degradation);
}

void FakeVoiceFactory::reportDegradation(const SpeechError &problem)
{
    m_degradation = problem;
    // The list is emptied as it is read, so each request is answered once. A context already
    // destroyed is skipped.
    for (const Waiting &w : std::exchange(m_waiting, {})) {
        if (w.context)
            QMetaObject::invokeMethod(
                w.context, [tell = w.tell, problem] { tell(problem); }, Qt::QueuedConnection);
    }
}

} // namespace speech::fake
