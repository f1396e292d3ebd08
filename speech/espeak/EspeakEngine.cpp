#include "EspeakEngine.h"

#include "PinyinSegment.h"
#include "SpeechRate.h"

#include <espeak-ng/speak_lib.h>

#include <QDebug>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace speech {

namespace {

// The job being synthesised; only the synthesis thread touches it.
struct CurrentJob
{
    SynthClient *client = nullptr;
    const SynthJob *job = nullptr;
    qint64 delivered = 0; // samples of the job so far
    // Where the part being synthesised starts: its words' positions and samples count from it.
    int partPosition = 0;
    qint64 partSample = 0;
    bool aborted = false;
    std::vector<EngineWord> words;
};
CurrentJob *g_current = nullptr;

int onSynthesised(short *samples, int count, espeak_EVENT *events)
{
    CurrentJob *current = g_current;
    if (!current || current->aborted)
        return 1;
    current->words.clear();
    for (espeak_EVENT *e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_WORD)
            continue;
        // The event's sample counts from the start of the call; keep it inside this buffer.
        const qint64 sample = std::clamp<qint64>(current->partSample + e->sample,
                                                 current->delivered, current->delivered + count);
        current->words.push_back({current->partPosition + e->text_position, e->length, sample});
    }
    if (count < 0 || (!samples && count > 0))
        count = 0;
    if (count == 0 && current->words.empty())
        return 0;
    if (!current->client->deliver(*current->job, samples, count, current->words)) {
        current->aborted = true;
        return 1;
    }
    current->delivered += count;
    return 0;
}

// MBROLA voices speak only with the mbrola program and their diphone data installed.
bool mbrolaVoiceUsable(const QString &identifier)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mbrola")).isEmpty())
        return false;
    QString data = identifier.section(u'/', -1);
    if (data.startsWith(u"mb-"))
        data = data.mid(3);
    const QString root = QStringLiteral("/usr/share/mbrola/");
    const QString paths[] = {root + data, root + data + u'/' + data,
                             root + QStringLiteral("voices/") + data};
    for (const QString &path : paths) {
        if (QFileInfo(path).isFile())
            return true;
    }
    return false;
}

} // namespace

EspeakEngine &EspeakEngine::instance()
{
    static EspeakEngine engine;
    return engine;
}

EspeakEngine::EspeakEngine()
{
    initialise();
    if (!m_initError.isError())
        m_thread = std::thread([this] { run(); });
}

EspeakEngine::~EspeakEngine()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_clients.clear();
    }
    m_wakeup.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
        espeak_Terminate();
    }
}

void EspeakEngine::initialise()
{
    // DONT_EXIT: a missing data folder must be an error we report, not the end of the program.
    const int rate =
        espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        m_initError = {ErrorReason::Initialization,
                       QStringLiteral("语音引擎espeak-ng无法启动：找不到它的语音数据"
                                      "（请安装espeak-ng-data软件包）。")};
        return;
    }
    m_sampleRate = rate;
    espeak_SetSynthCallback(onSynthesised);

    const espeak_VOICE **list = espeak_ListVoices(nullptr);
    for (int i = 0; list && list[i]; ++i) {
        const QString identifier = QString::fromUtf8(list[i]->identifier);
        if (identifier.startsWith(u"mb/") && !mbrolaVoiceUsable(identifier))
            continue;
        m_voices.push_back({list[i]->identifier, QString::fromUtf8(list[i]->name)});
    }
    if (m_voices.empty())
        m_initError = {ErrorReason::Initialization,
                       QStringLiteral("语音引擎espeak-ng没有可以使用的语音。")};
}

std::string EspeakEngine::defaultVoice() const
{
    // The Mandarin voice that reads hanzi as Mandarin and Latin words as English; plain "cmn"
    // reads hanzi as English letters and digits.
    static const char *const preferred[] = {"sit/cmn-Latn-pinyin", "sit/cmn"};
    for (const char *id : preferred) {
        for (const EngineVoice &v : m_voices) {
            if (v.id == id)
                return v.id;
        }
    }
    return m_voices.empty() ? std::string() : m_voices.front().id;
}

std::string EspeakEngine::englishVoice() const
{
    static const char *const preferred[] = {"gmw/en", "gmw/en-US", "gmw/en-GB-x-rp"};
    for (const char *id : preferred) {
        for (const EngineVoice &v : m_voices) {
            if (v.id == id)
                return v.id;
        }
    }
    return {};
}

int EspeakEngine::wordsPerMinute(int rate)
{
    // Past its nominal maximum of 450 espeak-ng speeds up what it renders with libsonic, the
    // pitch kept (Debian's libespeak-ng links it), and reports its word events at the samples
    // sped up: up to 3x the words stay clear. Below its minimum it does not slow down further.
    const double wpm = espeakRATE_NORMAL * speedFactor(rate);
    return std::clamp(int(std::lround(wpm)), int(espeakRATE_MINIMUM), 3 * espeakRATE_NORMAL);
}

void EspeakEngine::attach(std::shared_ptr<SynthClient> client)
{
    {
        std::lock_guard lock(m_mutex);
        m_clients.push_back(std::move(client));
        m_pending = true;
    }
    m_wakeup.notify_all();
}

void EspeakEngine::detach(const SynthClient *client)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_clients, [client](const auto &c) { return c.get() == client; });
}

void EspeakEngine::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = true;
    }
    m_wakeup.notify_all();
}

void EspeakEngine::run()
{
    for (;;) {
        std::vector<std::shared_ptr<SynthClient>> clients;
        {
            std::unique_lock lock(m_mutex);
            m_wakeup.wait(lock, [this] { return m_pending || m_stopping; });
            if (m_stopping)
                return;
            m_pending = false;
            clients = m_clients;
        }
        // Round robin: one segment per client per turn, until nobody wants more.
        for (bool worked = true; worked;) {
            worked = false;
            for (const auto &client : clients) {
                {
                    std::lock_guard lock(m_mutex);
                    if (m_stopping)
                        return;
                }
                if (std::optional<SynthJob> job = client->takeJob()) {
                    synthesise(*client, *job);
                    worked = true;
                }
            }
        }
    }
}

bool EspeakEngine::load(const std::string &voice)
{
    if (voice == m_loadedVoice)
        return true;
    // A failed load leaves espeak-ng with a half-set voice: forget which one it has.
    m_loadedVoice.clear();
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK)
        return false;
    m_loadedVoice = voice;
    return true;
}

void EspeakEngine::synthesise(SynthClient &client, const SynthJob &job)
{
    auto cannotLoad = [](const std::string &voice) {
        return SpeechError {
            ErrorReason::Configuration,
            QStringLiteral("语音引擎无法加载语音“%1”。").arg(QString::fromStdString(voice))};
    };
    if (!load(job.voice)) {
        client.finish(job, cannotLoad(job.voice));
        return;
    }
    std::vector<SynthPart> parts = job.parts;
    if (parts.empty())
        parts.push_back({0, int(job.text.size()), job.voice, false});

    CurrentJob current;
    current.client = &client;
    current.job = &job;
    g_current = &current;
    const auto clear = qScopeGuard([] { g_current = nullptr; });
    SpeechError error;
    const bool pinyin = readsPinyin(job.voice);
    for (const SynthPart &part : parts) {
        const int first = std::clamp(part.first, 0, int(job.text.size()));
        const int last = std::clamp(part.last, first, int(job.text.size()));
        if (last == first)
            continue;
        // Should another part's voice fail to load, that part is still said, in the job's own
        // voice, rather than left out.
        if (!load(part.voice)) {
            qWarning("tingshu: voice %s does not load; %s says its words", part.voice.c_str(),
                     job.voice.c_str());
            if (!load(job.voice)) {
                error = cannotLoad(job.voice);
                break;
            }
        }
        espeak_SetParameter(espeakRATE, job.wordsPerMinute, 0);
        const std::wstring text = job.text.substr(size_t(first), size_t(last - first));
        current.partPosition = first;
        current.partSample = current.delivered;
        // The Mandarin front end hands its syllables over as espeak-ng's own phonemes
        // ([[...]]), with the tones it settled; other text is read as text.
        const unsigned flags = espeakCHARS_WCHAR | (pinyin ? espeakPHONEMES : 0)
            | (part.pauseAfter ? espeakENDPAUSE : 0);
        const espeak_ERROR result = espeak_Synth(text.c_str(), (text.size() + 1) * sizeof(wchar_t),
                                                 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
        if (current.aborted)
            break;
        if (result != EE_OK) {
            error = {ErrorReason::Input,
                     QStringLiteral("语音引擎无法朗读这段文字（错误%1）。").arg(int(result))};
            break;
        }
    }
    client.finish(job, error);
}

} // namespace speech
