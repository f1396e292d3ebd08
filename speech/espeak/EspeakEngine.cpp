#include "EspeakEngine.h"

#include <espeak-ng/speak_lib.h>

#include <QFileInfo>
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
    qint64 delivered = 0;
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
        const qint64 sample =
            std::clamp<qint64>(e->sample, current->delivered, current->delivered + count);
        current->words.push_back({e->text_position, e->length, sample});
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

int EspeakEngine::wordsPerMinute(int rate)
{
    rate = std::clamp(rate, -10, 10);
    const double wpm = espeakRATE_NORMAL * std::pow(3.0, rate / 10.0);
    // espeak-ng speeds up past its nominal maximum (it was measured at 3x); below its minimum
    // it does not slow down further.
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

void EspeakEngine::synthesise(SynthClient &client, const SynthJob &job)
{
    if (job.voice != m_loadedVoice) {
        // A failed load leaves espeak-ng with a half-set voice: forget which one it has.
        m_loadedVoice.clear();
        if (espeak_SetVoiceByName(job.voice.c_str()) != EE_OK) {
            client.finish(job,
                          {ErrorReason::Configuration,
                           QStringLiteral("语音引擎无法加载语音“%1”。")
                               .arg(QString::fromStdString(job.voice))});
            return;
        }
        m_loadedVoice = job.voice;
    }
    espeak_SetParameter(espeakRATE, job.wordsPerMinute, 0);

    CurrentJob current;
    current.client = &client;
    current.job = &job;
    g_current = &current;
    const espeak_ERROR result =
        espeak_Synth(job.text.c_str(), (job.text.size() + 1) * sizeof(wchar_t), 0, POS_CHARACTER, 0,
                     espeakCHARS_WCHAR, nullptr, nullptr);
    g_current = nullptr;

    SpeechError error;
    if (result != EE_OK && !current.aborted)
        error = {ErrorReason::Input,
                 QStringLiteral("语音引擎无法朗读这段文字（错误%1）。").arg(int(result))};
    client.finish(job, error);
}

} // namespace speech
