// tingshu-render-worker: renders pieces of a text into samples for the program's parallel
// audio export, one process per core (espeak-ng's state is global to its process). It reads
// its work from standard input and answers on standard output (RenderProtocol.h); it is
// not meant to be started by hand.
#include "EspeakEngine.h"
#include "EspeakVoiceFactory.h"
#include "RenderProtocol.h"
#include "RenderWorker.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

int main(int argc, char **argv)
{
    // A program that went away shows as a failed write, not as a signal that kills us silently.
    std::signal(SIGPIPE, SIG_IGN);
    // A larger pipe to the program: fewer, larger reads there, where every worker's audio
    // passes through one thread. Where the system refuses, the default pipe does.
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    QCoreApplication app(argc, argv);
    speech::EspeakVoiceFactory backend;
    speech::VoiceFactory::setInstance(&backend);

    speech::EspeakEngine &engine = speech::EspeakEngine::instance();
    if (const speech::SpeechError error = engine.initError(); error.isError()) {
        const QByteArray frame = speech::render::encodeFrame(
            speech::render::FrameType::Failed,
            speech::render::encodeFailure(int(error.reason), error.message));
        [[maybe_unused]] const ssize_t written =
            ::write(STDOUT_FILENO, frame.constData(), size_t(frame.size()));
        return 1;
    }
    RenderWorker worker(backend.createVoice(), engine.sampleRate());
    return app.exec();
}
