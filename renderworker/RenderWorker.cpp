#include "RenderWorker.h"

#include "PieceEncoder.h"
#include "SampleSink.h"

#include <QCoreApplication>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

using namespace speech;
using namespace speech::render;

namespace {

// Writes a whole frame to standard output, however the pipe splits it.
bool writeOut(const QByteArray &frame)
{
    static std::mutex mutex; // samples come from the synthesis thread, the rest from this one
    std::lock_guard lock(mutex);
    return writeAll(STDOUT_FILENO, frame);
}

} // namespace

// The voice's file output: the samples go to the program in blocks of some 0.7 s (the
// engine delivers 20 ms at a time, and a pipe write for each costs more than the rest).
// Written on the synthesis thread; flush() on the worker's own.
class PipeSink : public SampleSink
{
public:
    explicit PipeSink(int rate)
        : m_rate(rate)
    { }
    bool isOpen() const override { return true; }
    int sampleRate() const override { return m_rate; }
    // The pieces go out encoded in the format (where it is encoded in pieces), not as samples.
    void setEncoding(audiofile::AudioFormat format)
    {
        std::lock_guard lock(m_mutex);
        m_encoder = audiofile::PieceEncoder::create(format, m_rate);
    }
    bool writeSamples(const qint16 *samples, qsizetype count) override
    {
        std::lock_guard lock(m_mutex);
        if (count <= 0)
            return true;
        if (m_encoder) {
            if (!m_encoder->encode(samples, count, m_pending))
                return failEncoding();
        } else {
            m_pending.append(reinterpret_cast<const char *>(samples),
                             count * qsizetype(sizeof(qint16)));
        }
        m_written += count;
        return m_pending.size() < kBlockBytes || flushLocked();
    }
    // The piece is over: hands over what is held; false when the program cannot be reached.
    bool endPiece()
    {
        std::lock_guard lock(m_mutex);
        if (m_encoder && !m_encoder->finish(m_pending))
            return failEncoding();
        return flushLocked();
    }
    qint64 samplesWritten() const override { return m_written; }
    QString fileName() const override { return QStringLiteral("-"); }
    SpeechError error() const override
    {
        std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    static constexpr qsizetype kBlockBytes = 32 << 10;

    bool flushLocked()
    {
        if (m_pending.isEmpty())
            return true;
        const bool sent =
            writeOut(encodeFrame(m_encoder ? FrameType::Encoded : FrameType::Samples, m_pending));
        m_pending.clear();
        if (!sent) // the program is gone or stopped reading: nothing more can reach it
            m_error = {ErrorReason::File, QStringLiteral("渲染进程无法把声音交给主程序。")};
        return sent;
    }

    bool failEncoding()
    {
        m_error = {ErrorReason::File, m_encoder->error()};
        return false;
    }

    int m_rate;
    std::unique_ptr<audiofile::PieceEncoder> m_encoder;
    mutable std::mutex m_mutex;
    QByteArray m_pending;
    std::atomic<qint64> m_written = 0;
    SpeechError m_error;
};

RenderWorker::RenderWorker(std::unique_ptr<Voice> voice, int sampleRate)
    : m_voice(std::move(voice))
    , m_sink(std::make_shared<PipeSink>(sampleRate))
    , m_input(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&m_input, &QSocketNotifier::activated, this, &RenderWorker::readInput);
    connect(m_voice.get(), &Voice::sayingWord, this, [this](int start, int length) {
        writeOut(encodeFrame(FrameType::Word, encodeInts(m_current, start + length)));
    });
    // A failed piece is told by errorOccurred.
    connect(
        m_voice.get(), &Voice::stateChanged, this,
        [this](State state) {
            if (state == State::Ready)
                pieceEnded();
        },
        Qt::QueuedConnection);
    connect(m_voice.get(), &Voice::errorOccurred, this, &RenderWorker::failWith);
    m_voice->setOutputStream(m_sink);
    writeOut(encodeFrame(FrameType::Ready, encodeInts(sampleRate)));
}

RenderWorker::~RenderWorker() = default;

void RenderWorker::readInput()
{
    char buffer[65536];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        m_input.setEnabled(false);
        m_inputEnded = true;
        if (m_current < 0)
            QCoreApplication::exit(0);
        return;
    }
    m_reader.append(QByteArray(buffer, qsizetype(n)));
    while (const std::optional<Frame> frame = m_reader.next())
        handle(*frame);
}

void RenderWorker::handle(const Frame &frame)
{
    if (frame.type == FrameType::Settings) {
        const std::optional<RenderSettings> settings = decodeSettings(frame.payload);
        if (!settings)
            return failWith(ErrorReason::Input, QStringLiteral("渲染进程收到的设置无法读取。"));
        if (!settings->voice.isEmpty())
            m_voice->setVoice(VoiceInfo(settings->voice, settings->voice));
        m_voice->setRate(settings->rate);
        m_voice->setVolume(settings->volume);
        if (settings->encoding >= 0)
            m_sink->setEncoding(audiofile::AudioFormat(settings->encoding));
        m_configured = true;
        return;
    }
    if (frame.type != FrameType::Piece)
        return failWith(ErrorReason::Input, QStringLiteral("渲染进程收到了无法读取的数据。"));
    const auto piece = decodePiece(frame.payload);
    if (!m_configured || !piece)
        return failWith(ErrorReason::Input, QStringLiteral("渲染进程收到的文字无法读取。"));
    m_pieces.push_back(*piece);
    if (m_current < 0)
        startNext();
}

void RenderWorker::startNext()
{
    if (m_failed)
        return;
    if (m_pieces.empty()) {
        m_current = -1;
        if (m_inputEnded)
            QCoreApplication::exit(0);
        return;
    }
    auto [index, text] = std::move(m_pieces.front());
    m_pieces.pop_front();
    m_current = index;
    // Queued, so that even an empty piece is a text of its own that ends.
    if (!m_voice->enqueue(text))
        failWith(m_voice->errorReason(), m_voice->errorString());
}

void RenderWorker::pieceEnded()
{
    if (m_failed || m_current < 0)
        return;
    if (!m_sink->endPiece())
        return failWith(m_sink->error().reason, m_sink->error().message);
    if (!writeOut(encodeFrame(FrameType::Done, encodeInts(m_current))))
        return failWith(ErrorReason::File, QStringLiteral("渲染进程无法把声音交给主程序。"));
    startNext();
}

void RenderWorker::failWith(ErrorReason reason, const QString &message)
{
    if (m_failed)
        return;
    m_failed = true;
    writeOut(encodeFrame(FrameType::Failed, encodeFailure(int(reason), message)));
    QCoreApplication::exit(1);
}
