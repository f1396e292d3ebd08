#pragma once

#include "SpeechTypes.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace speech {

// A stretch of a job's text said by a voice of its own: code points [first, last) of the text.
struct SynthPart
{
    int first = 0;
    int last = 0;
    std::string voice;
    // The part ends a clause or sentence: its pause is kept, where the end of a call would
    // otherwise drop it.
    bool pauseAfter = false;
    friend bool operator==(const SynthPart &, const SynthPart &) = default;
};

// One segment of text to synthesise, as a voice hands it to the engine.
struct SynthJob
{
    std::wstring text;
    std::string voice; // an espeak-ng voice identifier
    int wordsPerMinute = 175;
    quint64 tag = 0; // the client's own mark, returned untouched
    // Where more than one voice speaks the text: its parts, in order, covering it whole, each
    // synthesised in turn into the one stream of samples and words. Empty: all in `voice`.
    std::vector<SynthPart> parts;
};

// A word the engine reported while synthesising a job: its 1-based code-point position and
// length within the job's text, and its first sample counted from the job's start.
struct EngineWord
{
    int position = 0;
    int length = 0;
    qint64 sample = 0;
};

// A voice's side of the engine. Called on the synthesis thread only.
class SynthClient
{
public:
    virtual ~SynthClient() = default;
    // The next segment when the client wants one now, else nothing.
    virtual std::optional<SynthJob> takeJob() = 0;
    // The job's samples in order, with the words that begin among them; false aborts the job.
    virtual bool deliver(const SynthJob &job, const qint16 *samples, int count,
                         const std::vector<EngineWord> &words) = 0;
    // The job is over: synthesised, aborted, or failed with the error.
    virtual void finish(const SynthJob &job, const SpeechError &error) = 0;
};

struct EngineVoice
{
    std::string id; // what SynthJob::voice takes
    QString description;
};

// The process's one espeak-ng: initialised on first use, synthesising on one thread of its
// own for every voice in turn, a segment at a time, so that two voices can speak at once with
// their own parameters. espeak-ng keeps its state in globals; nothing else may call it.
class EspeakEngine
{
public:
    static EspeakEngine &instance();
    ~EspeakEngine();
    EspeakEngine(const EspeakEngine &) = delete;
    EspeakEngine &operator=(const EspeakEngine &) = delete;

    // Why the engine cannot speak, or no error.
    SpeechError initError() const { return m_initError; }
    int sampleRate() const { return m_sampleRate; }
    // The voices that can speak here, in espeak-ng's order, and the one to start with.
    const std::vector<EngineVoice> &voices() const { return m_voices; }
    std::string defaultVoice() const;
    // The voice for English words inside another language's text, or empty when none is here.
    std::string englishVoice() const;

    // Rate -10 ... 10 as words per minute: 0 the normal speed, each step a factor of 3^(1/10),
    // kept within what espeak-ng can do.
    static int wordsPerMinute(int rate);

    void attach(std::shared_ptr<SynthClient> client);
    void detach(const SynthClient *client);
    // Tells the thread that a client may want a job now.
    void wake();

private:
    EspeakEngine();
    void initialise();
    void run();
    void synthesise(SynthClient &client, const SynthJob &job);
    bool load(const std::string &voice);

    SpeechError m_initError;
    int m_sampleRate = 22050;
    std::vector<EngineVoice> m_voices;
    std::string m_loadedVoice; // the voice espeak-ng has loaded now

    std::mutex m_mutex;
    std::condition_variable m_wakeup;
    std::vector<std::shared_ptr<SynthClient>> m_clients;
    bool m_pending = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace speech
