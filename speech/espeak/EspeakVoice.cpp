#include "EspeakVoice.h"

#include "AudioOutputs.h"
#include "AudioPlayer.h"
#include "EspeakEngine.h"

#include <QEventLoop>

#include <algorithm>

namespace speech {

namespace {

// A server that leaves a request unanswered this long hangs: the reading ends with a message
// rather than stand silent. (One that answers only after this long is no use to a listener.)
constexpr qint64 kServerAnswerMs = 5000;
// A device whose played position stands still this long while it holds audio, though its server
// answers, has stopped for good. Shorter stops (a suspended output, a server busy for a while)
// are waited out, and the reading goes on where it was.
constexpr qint64 kStallMs = 30000;
// Bounds of one sleep while the device plays: the played position moves in uneven steps, so a
// wake-up a little early finds it short and sleeps again, never in a busy loop; and a stalled
// device is still looked at now and then.
constexpr qint64 kMinSleepMs = 5;
constexpr qint64 kMaxSleepMs = 500;

VoiceInfo infoFor(const EngineVoice &voice)
{
    return {QString::fromStdString(voice.id), voice.description};
}

} // namespace

EspeakVoice::EspeakVoice()
    : m_channel(std::make_shared<SpeechChannel>())
{
    EspeakEngine &engine = EspeakEngine::instance();
    const std::string id = engine.defaultVoice();
    for (const EngineVoice &v : engine.voices()) {
        if (v.id == id)
            m_voice = infoFor(v);
    }
    // Synthesis wakes the voice through its event loop; a wake-up posted just before the voice
    // goes away goes with it.
    m_channel->setNotifier(
        [this] { QMetaObject::invokeMethod(this, &EspeakVoice::pump, Qt::QueuedConnection); });
    if (!engine.initError().isError())
        engine.attach(m_channel);
    m_wakeTimer.setTimerType(Qt::PreciseTimer);
    m_wakeTimer.setSingleShot(true);
    connect(&m_wakeTimer, &QTimer::timeout, this, &EspeakVoice::pump);
}

EspeakVoice::~EspeakVoice()
{
    m_wakeTimer.stop();
    m_channel->setNotifier(nullptr);
    // The synthesis thread may be inside this channel's job: stopping aborts it, and the
    // engine's own reference keeps the channel alive until it lets go.
    m_channel->stop();
    EspeakEngine::instance().detach(m_channel.get());
    m_player.reset();
}

bool EspeakVoice::fail(const SpeechError &error)
{
    m_error = error;
    setState(State::Error);
    return false;
}

void EspeakVoice::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

bool EspeakVoice::say(const QString &text)
{
    // Silencing needs no engine: a voice whose engine never started has
    // nothing to silence, and Stop must not report the engine's failure again.
    purge();
    m_error = {};
    if (m_state == State::Error)
        setState(State::Ready);
    return text.isEmpty() || enqueue(text);
}

void EspeakVoice::stop()
{
    say(QString());
}

bool EspeakVoice::enqueue(const QString &text)
{
    return queue(text, false);
}

bool EspeakVoice::beginSaying(const QString &firstPart)
{
    purge();
    m_error = {};
    if (m_state == State::Error)
        setState(State::Ready);
    return queue(firstPart, true);
}

void EspeakVoice::sayMore(const QString &part, bool last)
{
    if (!m_current || !m_current->open)
        return;
    m_current->open = !last;
    m_channel->append(part, last);
    EspeakEngine::instance().wake();
    wakeNow();
}

bool EspeakVoice::queue(const QString &text, bool open)
{
    m_error = {};
    if (m_state == State::Error)
        setState(State::Ready);
    const SpeechError engineError = EspeakEngine::instance().initError();
    if (engineError.isError())
        return fail(engineError);

    Request request {text, 0, nullptr, m_voice.id().toStdString(), open};
    if (m_output && m_output->isOpen()) {
        const int rate = EspeakEngine::instance().sampleRate();
        if (m_output->sampleRate() != rate)
            return fail({ErrorReason::Configuration,
                         tr("WAV文件的采样率是%1 Hz，而语音引擎输出%2 Hz的声音。")
                             .arg(m_output->sampleRate())
                             .arg(rate)});
        request.file = m_output;
    }
    request.stream = ++m_streamCount;
    m_queue.push_back(std::move(request));
    if (!m_current) {
        const SpeechError error = beginNext();
        if (error.isError()) {
            m_queue.clear();
            return fail(error);
        }
    }
    return true;
}

SpeechError EspeakVoice::beginNext()
{
    Request request = std::move(m_queue.front());
    m_queue.pop_front();
    SpeechChannel::Utterance utterance {
        request.text, request.voice, EspeakEngine::wordsPerMinute(m_rate),
        m_volume,     request.file,  EspeakEngine::instance().englishVoice(),
        request.open};
    if (!request.file) {
        // The output opens while synthesis starts: neither waits on the other.
        auto player = std::make_unique<AudioPlayer>(EspeakEngine::instance().sampleRate());
        player->onStateChanged(this, [this] { pump(); });
        const SpeechError error = player->start(m_paused);
        if (error.isError())
            return error;
        m_player = std::move(player);
    }
    m_current = std::move(request);
    m_started = false;
    m_marks.clear();
    m_lastWordPosition = -1;
    m_lastWordSample = -1;
    m_lastPlayed = -1;
    m_sincePlayedMoved.start();
    m_playedBeforeClose = 0;
    m_channel->begin(std::move(utterance));
    EspeakEngine::instance().wake();
    wakeNow();
    return {};
}

void EspeakVoice::purge()
{
    m_queue.clear();
    if (!m_current)
        return;
    m_channel->stop();
    m_playedBeforeClose = m_player ? m_player->playedSamples() : 0;
    // The voice is in order before the player goes: its signals may start another text.
    const std::unique_ptr<AudioPlayer> closing = std::move(m_player);
    m_marks.clear();
    const bool started = m_started;
    m_current.reset();
    m_wakeTimer.stop();
    if (started)
        setState(State::Ready);
    if (!isSpeaking())
        Q_EMIT idle();
}

void EspeakVoice::finishCurrent()
{
    m_playedBeforeClose = m_player ? m_player->playedSamples() : 0;
    const bool started = m_started;
    m_current.reset();
    m_channel->stop();
    // The voice is in order before the player goes: its signals may start another text.
    const std::unique_ptr<AudioPlayer> closing = std::move(m_player);
    m_marks.clear();
    if (started)
        setState(State::Ready);
    startQueued();
}

void EspeakVoice::startQueued()
{
    if (!m_current && !m_queue.empty()) {
        const SpeechError error = beginNext();
        if (error.isError())
            return endWithError(error);
    }
    if (!m_current) {
        m_wakeTimer.stop();
        Q_EMIT idle();
    }
}

void EspeakVoice::wakeNow()
{
    m_wakeTimer.start(0);
}

void EspeakVoice::endWithError(const SpeechError &error)
{
    // Everything is settled before anyone hears of it: the handler may open a message box whose
    // event loop runs this voice's timers, and they must find nothing left to fail again. What
    // was queued goes too; each text would fail the same way, each with a message of its own.
    m_queue.clear();
    if (m_current) {
        m_playedBeforeClose = m_player ? m_player->playedSamples() : 0;
        m_current.reset();
        m_channel->stop();
    }
    const std::unique_ptr<AudioPlayer> closing = std::move(m_player);
    m_marks.clear();
    m_wakeTimer.stop();
    m_error = error;
    setState(State::Error);
    if (!isSpeaking())
        Q_EMIT idle();
    Q_EMIT errorOccurred(error.reason, error.message);
}

void EspeakVoice::pump()
{
    if (!m_current) {
        m_wakeTimer.stop();
        return;
    }
    const int stream = m_current->stream;
    if (!m_started) {
        m_started = true;
        setState(m_paused ? State::Paused : State::Speaking);
        if (!m_current || m_current->stream != stream)
            return;
    }
    if (m_current->file)
        pumpFile();
    else
        pumpDevice();
    if (m_channel->wantsJob())
        EspeakEngine::instance().wake();
}

void EspeakVoice::raiseWords(std::vector<WordMark> &marks, qint64 upToSample)
{
    const int stream = m_current->stream;
    auto it = marks.begin();
    for (; it != marks.end() && it->sample < upToSample; ++it) {
        // espeak-ng sometimes reports a word again, or one behind the last: the highlight
        // only ever moves forward.
        if (it->word.position <= m_lastWordPosition)
            continue;
        m_lastWordPosition = it->word.position;
        m_lastWordSample = it->sample;
        const WordMark mark = *it;
        Q_EMIT sayingWord(mark.word.position, mark.word.length);
        if (!m_current || m_current->stream != stream) {
            marks.clear();
            return;
        }
    }
    marks.erase(marks.begin(), it);
}

void EspeakVoice::pumpFile()
{
    const int stream = m_current->stream;
    std::vector<WordMark> written;
    m_channel->takeWords(written);
    raiseWords(written, std::numeric_limits<qint64>::max());
    if (!m_current || m_current->stream != stream)
        return;
    if (!m_channel->isFinished())
        return;
    const SpeechError error = m_channel->error();
    if (error.isError())
        endWithError(error);
    else
        finishCurrent();
}

void EspeakVoice::pumpDevice()
{
    const int stream = m_current->stream;
    if (!m_player)
        return;
    if (const SpeechError error = m_player->error(); error.isError())
        return endWithError(error);
    if (!m_player->isReady()) {
        // Woken when it is, or to give up on a server that does not answer.
        const qint64 waited = m_player->msSinceStart();
        if (waited >= kServerAnswerMs)
            return endWithError({ErrorReason::Playback, tr("音频输出设备没有响应，无法朗读。")});
        m_wakeTimer.start(int(kServerAnswerMs - waited));
        return;
    }
    const qint64 played = m_player->playedSamples();
    raiseWords(m_marks, played);
    if (!m_current || m_current->stream != stream)
        return;

    qint64 ahead = m_player->writtenSamples() - played;
    bool starved = false; // synthesis has not caught up: it wakes the voice when it has
    while (ahead < kDeviceAheadSamples) {
        m_buffer.resize(size_t(kDeviceAheadSamples - ahead));
        const qsizetype n = m_channel->take(m_buffer.data(), qsizetype(m_buffer.size()), m_marks);
        starved = n < qsizetype(m_buffer.size());
        if (n == 0)
            break;
        applyVolume(m_buffer.data(), n, m_volume);
        m_player->write(m_buffer.data(), n);
        ahead += n;
        Q_EMIT samplesWritten(m_player->writtenSamples());
        if (!m_current || m_current->stream != stream)
            return;
    }

    if (const SpeechError error = m_player->error(); error.isError())
        return endWithError(error);
    const bool allWritten = m_channel->isFinished();
    if (allWritten)
        m_player->endOfData();
    const SpeechError synthError = m_channel->error();
    if (synthError.isError() && m_channel->isFinished())
        return endWithError(synthError);

    const bool holdsAudio = played < m_player->writtenSamples();
    if (m_player->msServerSilent() >= kServerAnswerMs)
        return endWithError({ErrorReason::Playback, tr("音频输出设备没有响应，朗读已中止。")});
    if (m_paused || played != m_lastPlayed || !holdsAudio)
        m_sincePlayedMoved.start();
    else if (m_sincePlayedMoved.hasExpired(kStallMs))
        return allWritten
            ? finishCurrent()
            : endWithError({ErrorReason::Playback, tr("音频输出设备停止了播放，朗读已中止。")});
    m_lastPlayed = played;

    if (allWritten && (!holdsAudio || m_player->isIdle())) {
        raiseWords(m_marks, std::numeric_limits<qint64>::max());
        if (m_current && m_current->stream == stream)
            finishCurrent();
        return;
    }
    scheduleDeviceWake(played, starved || allWritten);
}

void EspeakVoice::scheduleDeviceWake(qint64 played, bool nothingToAdd)
{
    // Paused, the device plays nothing and no word comes: resume() wakes the voice again.
    // Waiting for synthesis, its notifier does.
    if (m_paused) {
        m_wakeTimer.stop();
        return;
    }
    const qint64 written = m_player->writtenSamples();
    qint64 dueMs = std::numeric_limits<qint64>::max();
    auto dueIn = [&](qint64 samples) {
        dueMs = std::min(dueMs, samples * 1000 / EspeakEngine::instance().sampleRate());
    };
    if (written > played)
        // When there is room for more; with nothing to add, when it has all been played.
        dueIn(written - played - (nothingToAdd ? 0 : kRefillAtSamples));
    if (!m_marks.empty())
        dueIn(m_marks.front().sample - played);
    if (dueMs == std::numeric_limits<qint64>::max()) {
        // Nothing to play yet: synthesis brings the first samples.
        m_wakeTimer.stop();
        return;
    }
    m_wakeTimer.start(int(std::clamp(dueMs, kMinSleepMs, kMaxSleepMs)));
}

void EspeakVoice::pause()
{
    m_paused = true;
    if (m_player) {
        m_player->suspend();
        m_wakeTimer.stop();
    }
    if (m_state == State::Speaking)
        setState(State::Paused);
}

void EspeakVoice::resume()
{
    const bool wasPaused = std::exchange(m_paused, false);
    if (m_player) {
        m_player->resume();
        if (wasPaused)
            wakeNow();
    }
    if (m_state == State::Paused)
        setState(State::Speaking);
}

void EspeakVoice::setRate(int rate)
{
    m_rate = std::clamp(rate, -10, 10);
    m_channel->setWordsPerMinute(EspeakEngine::wordsPerMinute(m_rate));
    EspeakEngine::instance().wake();
}

void EspeakVoice::setVolume(int volume)
{
    m_volume = std::clamp(volume, 0, 100);
    m_channel->setVolume(m_volume);
}

QList<VoiceInfo> EspeakVoice::availableVoices() const
{
    QList<VoiceInfo> voices;
    for (const EngineVoice &v : EspeakEngine::instance().voices())
        voices.append(infoFor(v));
    return voices;
}

QList<AudioOutput> EspeakVoice::audioOutputs() const
{
    return AudioOutputs::list();
}

void EspeakVoice::setVoice(const VoiceInfo &voice)
{
    for (const EngineVoice &v : EspeakEngine::instance().voices()) {
        if (QString::fromStdString(v.id) == voice.id()) {
            m_voice = infoFor(v);
            return;
        }
    }
    m_error = {ErrorReason::Configuration, tr("没有安装语音“%1”。").arg(voice.name())};
    Q_EMIT errorOccurred(m_error.reason, m_error.message);
}

void EspeakVoice::setOutputStream(std::shared_ptr<SampleSink> stream)
{
    m_output = std::move(stream);
}

bool EspeakVoice::waitUntilDone(int msTimeout)
{
    if (!isSpeaking())
        return true;
    // Sound keeps flowing from this thread's events while it waits; the window keeps
    // painting, but takes no input that could start another command meanwhile.
    QEventLoop loop;
    connect(this, &EspeakVoice::idle, &loop, &QEventLoop::quit);
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (msTimeout >= 0)
        timeout.start(msTimeout);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return !isSpeaking();
}

qint64 EspeakVoice::playedSamples() const
{
    return m_player ? m_player->playedSamples() : m_playedBeforeClose;
}

} // namespace speech
