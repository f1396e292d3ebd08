// A render worker that breaks the protocol's trust the way a faulty or hostile one could,
// chosen by its first argument (TINGSHU_BROKEN_WORKER): "flood" sends samples without end
// for every piece but the first and never answers the first; "long-message" fails with a
// message of a hundred thousand characters, "huge-message" with two million (more than a
// frame may hold); "silent" says it is ready and then nothing more.
#include "RenderProtocol.h"

#include <QByteArray>
#include <QString>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <vector>

using namespace speech::render;

namespace {
bool writeOut(const QByteArray &frame)
{
    return writeAll(STDOUT_FILENO, frame);
}
} // namespace

int main()
{
    std::signal(SIGPIPE, SIG_IGN);
    const QByteArray mode = qgetenv("TINGSHU_BROKEN_WORKER");
    writeOut(encodeFrame(FrameType::Ready, encodeInts(22050)));
    if (mode.endsWith("-message")) {
        const qsizetype length = mode == "huge-message" ? 2'000'000 : 100'000;
        writeOut(encodeFrame(FrameType::Failed, encodeFailure(1, QString(length, u'错'))));
        return 1;
    }
    FrameReader reader;
    char buffer[4096];
    const QByteArray samples = encodeFrame(FrameType::Samples, QByteArray(32 << 10, '\x11'));
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0)
            return 0;
        reader.append(QByteArray(buffer, n));
        while (const std::optional<Frame> frame = reader.next()) {
            const auto piece =
                frame->type == FrameType::Piece ? decodePiece(frame->payload) : std::nullopt;
            if (mode != "flood" || !piece || piece->first == 0)
                continue;
            while (writeOut(samples)) { } // until the program has had enough
            return 0;
        }
    }
}
