#include "EspeakVoiceFactory.h"

#include "EspeakEngine.h"
#include "EspeakVoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace speech {

EspeakVoiceFactory::~EspeakVoiceFactory()
{
    if (m_engineStart.joinable())
        m_engineStart.join();
}

void EspeakVoiceFactory::startEngine()
{
    if (m_engineStart.joinable())
        return;
    // The engine is a function-local static: whichever thread comes second waits for the
    // first to finish making it, so a voice made meanwhile gets the engine whole.
    m_engineStart = std::thread([] { EspeakEngine::instance(); });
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
