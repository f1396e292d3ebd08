#pragma once

#include "VoiceFactory.h"

#include <QObject>

#include <mutex>
#include <optional>
#include <thread>

namespace speech {

// Carries a problem found on a start-up thread to the threads of those who asked about it.
class DegradationRelay : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void found(const speech::SpeechError &problem);
};

// The real backend: voices synthesised by espeak-ng, played through the sound server.
class EspeakVoiceFactory : public VoiceFactory
{
public:
    EspeakVoiceFactory() = default;
    ~EspeakVoiceFactory() override;
    EspeakVoiceFactory(const EspeakVoiceFactory &) = delete;
    EspeakVoiceFactory &operator=(const EspeakVoiceFactory &) = delete;

    // Starts espeak-ng on a thread of its own now, while the window is still being built:
    // loading its data and listing its voices takes milliseconds that the first window need
    // not wait for. The Mandarin front end's index is read on another once the event loop is
    // first idle. The first voice made, or the first text it reads, waits for them if they
    // are not done by then.
    void startEngine();

    std::unique_ptr<Voice> createVoice() override;
    // tingshu-render-worker beside the program (TINGSHU_RENDER_WORKER names another).
    QString renderWorkerProgram() const override;
    // A reading index that did not load; starts the engine if it was not started.
    void whenDegraded(QObject *context, std::function<void(const SpeechError &)> tell) override;

private:
    void loadIndex();

    std::thread m_engineStart;
    std::thread m_indexLoad;
    std::mutex m_mutex;
    // Set once the index is read: the problem, or none.
    std::optional<std::optional<SpeechError>> m_degradation;
    DegradationRelay m_relay;
};

} // namespace speech
