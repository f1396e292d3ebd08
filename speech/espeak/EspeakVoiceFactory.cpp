#include "EspeakVoiceFactory.h"

#include "EspeakEngine.h"
#include "EspeakVoice.h"
#include "PinyinIndex.h"
#include "PinyinSegment.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace speech {

EspeakVoiceFactory::~EspeakVoiceFactory()
{
    for (std::thread *start : {&m_engineStart, &m_indexLoad}) {
        if (start->joinable())
            start->join();
    }
}

void EspeakVoiceFactory::startEngine()
{
    if (m_engineStart.joinable())
        return;
    // The engine and the index are function-local statics: whichever thread comes second
    // waits for the first to finish making them, so a voice made meanwhile gets them whole.
    m_engineStart = std::thread([] { EspeakEngine::instance(); });
    // Reading the index costs as much as building the window, whose start it would slow: it
    // waits until the event loop first has nothing to do, the window shown.
    QAbstractEventDispatcher *const loop = QAbstractEventDispatcher::instance();
    if (!loop) {
        loadIndex();
        return;
    }
    QObject::connect(
        loop, &QAbstractEventDispatcher::aboutToBlock, &m_relay, [this] { loadIndex(); },
        Qt::SingleShotConnection);
}

void EspeakVoiceFactory::loadIndex()
{
    if (m_indexLoad.joinable())
        return;
    m_indexLoad = std::thread([this] {
        const std::optional<SpeechError> problem =
            readingIndexProblem(mandarin::PinyinIndex::shared());
        const std::lock_guard lock(m_mutex);
        m_degradation = problem;
        // Queued to each receiver's thread; a receiver gone meanwhile is disconnected.
        if (problem)
            Q_EMIT m_relay.found(*problem);
    });
}

void EspeakVoiceFactory::whenDegraded(QObject *context,
                                      std::function<void(const SpeechError &)> tell)
{
    startEngine();
    const std::lock_guard lock(m_mutex);
    if (!m_degradation) {
        QObject::connect(&m_relay, &DegradationRelay::found, context, std::move(tell),
                         Qt::SingleShotConnection);
    } else if (const std::optional<SpeechError> &problem = *m_degradation) {
        QMetaObject::invokeMethod(
            context, [tell = std::move(tell), problem = *problem] { tell(problem); },
            Qt::QueuedConnection);
    }
}

std::unique_ptr<Voice> EspeakVoiceFactory::createVoice()
{
    return std::make_unique<EspeakVoice>();
}

QString EspeakVoiceFactory::renderWorkerProgram() const
{
    if (const QString given = qEnvironmentVariable("TINGSHU_RENDER_WORKER"); !given.isEmpty())
        return given;
    const QString name = QStringLiteral("tingshu-render-worker");
    const QDir here(QCoreApplication::applicationDirPath());
    // Installed, the worker lies beside the program; in the build tree, the tests and
    // benchmarks run one folder below it.
    for (const QString &path : {here.filePath(name), here.filePath(u"../"_qs + name)}) {
        if (QFileInfo(path).isExecutable())
            return QDir::cleanPath(path);
    }
    return here.filePath(name);
}

} // namespace speech
