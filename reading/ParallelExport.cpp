/*
 * Renders a text through several worker processes at once and writes the audio in text order.
 * run() starts the workers, sends each the settings, hands out the first pieces and then waits in
 * an event loop; from there the workers' output drives everything. readFrom() splits it into
 * frames, handle() stores or writes the audio, and each finished piece lets advance() move the
 * file on and dispatch() hand out more. m_running guards all of it: success, fail() and cancel()
 * each clear it, stop the workers and quit the loop. setCuts() must come before run(),
 * cutSamples() after it.
 */
#include "ParallelExport.h"

#include "AudioFileStream.h"
#include "DictionaryFile.h"

#include <QEventLoop>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

using namespace speech;
using namespace speech::render;

namespace {

// A hung worker is noticed up to this much after its time has run out.
constexpr int kWatchIntervalMs = 250;
// At most some 25 progress signals a second, however many words the workers report.
constexpr int kProgressIntervalMs = 40;
// One piece to render and one in hand.
constexpr size_t kPiecesPerWorker = 2;

// The values index best[] in pieceEnd(), which has one slot for each: a new kind needs a larger
// array there.
enum class Cut { None, Space, Clause, Sentence, Paragraph };

// Looks at one character alone. A carriage return is no cut, so a CR LF line ends after its line
// feed.
Cut cutAfter(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
        return Cut::Paragraph;
    case u'。':
    case u'！':
    case u'？':
    case u'；':
    case u'…':
    case u'.':
    case u'!':
    case u'?':
    case u';':
        return Cut::Sentence;
    case u'，':
    case u'、':
    case u'：':
    case u',':
    case u':':
        return Cut::Clause;
    case u' ':
    case u'\t':
    case u'\u3000':
        return Cut::Space;
    default:
        return Cut::None;
    }
}

} // namespace

// 20 units give 4000 + 20 * 50 = 5000 ms; the largest piece, 120 units, just reaches the cap of
// 10000.
int ParallelExport::stallTimeoutMs(int pieceUnits)
{
    return std::min(kMaxStallMs, kStallBaseMs + kStallPerUnitMs * std::max(0, pieceUnits));
}

int ParallelExport::pieceEnd(const QString &text, int from, int limit)
{
    // Added as qsizetype, since from + limit could overflow an int near the end of a very long
    // text.
    const int end = int(std::min<qsizetype>(text.size(), qsizetype(from) + limit));
    // What is left fits into one piece. Past this point end is inside the text, which the look at
    // text.at(cut) below relies on.
    if (end == text.size())
        return end;
    // For each kind, the offset just after its last mark in the range; 0 means none, as a real one
    // is at least 1.
    int best[5] = {0, 0, 0, 0, 0};
    for (int i = from; i < end; ++i)
        best[int(cutAfter(text.at(i)))] = i + 1;
    // A cut early in the piece would make it needlessly short: the best kind of cut in its
    // second half wins, and only without one there the best anywhere.
    const Cut ranked[] = {Cut::Paragraph, Cut::Sentence, Cut::Clause, Cut::Space};
    // With from 0 and limit 120, a comma ending at 90 beats a full stop ending at 30, as only the
    // comma lies beyond 60. Had the comma ended at 50, the second loop would take the full stop.
    for (Cut c : ranked) {
        if (best[int(c)] > from + limit / 2)
            return best[int(c)];
    }
    for (Cut c : ranked) {
        if (best[int(c)] > 0)
            return best[int(c)];
    }
    int cut = end;
    if (text.at(cut - 1).isHighSurrogate() || (text.at(cut - 1) == u'\r' && text.at(cut) == u'\n'))
        --cut;
    // With a limit of 1, stepping back would give an empty piece and the text would never advance;
    // the pair is split instead.
    return cut > from ? cut : end;
}

ParallelExport::ParallelExport(QString workerProgram, QObject *parent)
    : QObject(parent)
    , m_program(std::move(workerProgram))
    , m_workerCount(defaultWorkerCount())
{ }

ParallelExport::~ParallelExport()
{
    stopWorkers();
}

int ParallelExport::defaultWorkerCount()
{
    bool ok = false;
    // A value that is no number, or is below 1, is ignored.
    const int given = qEnvironmentVariableIntValue("TINGSHU_EXPORT_WORKERS", &ok);
    if (ok && given >= 1)
        return given;
    return qMax(1, QThread::idealThreadCount());
}

// Empty outside a run, since stopWorkers() clears the list.
QList<qint64> ParallelExport::workerProcessIds() const
{
    QList<qint64> ids;
    for (const auto &worker : m_workers)
        ids << worker->process->processId();
    return ids;
}

bool ParallelExport::run(const QString &text, const RenderSettings &settings,
                         audiofile::AudioFileStream &file)
{
    m_error = {};
    m_cancelled = false;
    // Records of the last run's workers can go now: no signal handler of theirs is running any
    // more.
    m_retired.clear();
    m_pieces.clear();
    // Only borrowed: run() blocks until the end, and cleanUp clears both pointers before the
    // caller has its text and file back.
    m_text = &text;
    m_file = &file;
    m_nextOffset = m_nextIndex = m_head = m_written = 0;
    m_lastProgress = -1;
    m_sampleRate = 0;
    // A negative encoding asks the workers for plain 16-bit samples.
    m_encoded = settings.encoding >= 0;
    // cutNextPiece() searches the cuts by bisection. It also means that cutSamples() follows
    // ascending offsets, whatever order setCuts() was given.
    std::sort(m_cuts.begin(), m_cuts.end());
    // A cut at 0 keeps this 0, which is right: no piece ends there.
    m_cutSamples = QList<qint64>(m_cuts.size(), 0);
    const auto cleanUp = qScopeGuard([this] {
        stopWorkers();
        m_pieces.clear();
        m_running = false;
        m_text = nullptr;
        m_file = nullptr;
    });
    // Nothing to render: no worker starts, no signal is sent, and the file stays as it was.
    if (text.isEmpty())
        return true;

    QEventLoop loop;
    m_loop = &loop;
    // Declared after loop, so m_loop is null before the loop it points to is destroyed.
    const auto forgetLoop = qScopeGuard([this] { m_loop = nullptr; });
    // Must be set before the workers start: fail() does nothing while it is false, and a program
    // that cannot start would go unnoticed. The clock is needed as early, for lastHeard.
    m_running = true;
    m_clock.start();
    m_lastEmit.start();
    // No more workers than pieces.
    const int pieces = int(text.size() / kPieceCodePoints) + 1;
    startWorkers(std::min(m_workerCount, pieces));
    // Goes out before any piece, and without waiting for Ready: QProcess buffers what is written.
    // If a start failed, the list is empty by now.
    for (const auto &worker : m_workers)
        worker->process->write(encodeFrame(FrameType::Settings, encodeSettings(settings)));
    dispatch();
    if (!m_running)
        return false;
    Q_EMIT workersStarted();
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, &ParallelExport::checkWorkers);
    watch.start(kWatchIntervalMs);
    // A slot of workersStarted() may have called cancel(). Its quit() came before exec() and has
    // no effect on it, so entering the loop now would wait forever.
    if (m_running)
        loop.exec();
    return !m_cancelled && !m_error.isError();
}

void ParallelExport::startWorkers(int count)
{
    // A program that cannot start fails the export from inside start(): no more are tried.
    for (int i = 0; i < count && m_running; ++i) {
        auto worker = std::make_unique<Worker>();
        // The record lives on the heap, so this pointer stays good in the lambdas when m_workers
        // grows and when the record moves to m_retired.
        Worker *w = worker.get();
        w->process = new QProcess;
        w->process->setProgram(m_program);
        // Standard output carries nothing but frames; what a worker prints as errors goes to this
        // program's own error output.
        w->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The workers read with the listener's dictionary and skips, as reading does here.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : mandarin::DictionaryFile::shared().environment())
            environment.insert(name, value);
        w->process->setProcessEnvironment(environment);
        w->lastHeard = m_clock.elapsed();
        connect(w->process, &QProcess::readyReadStandardOutput, this, [this, w] { readFrom(*w); });
        connect(
            w->process, &QProcess::errorOccurred, this, [this, w](QProcess::ProcessError error) {
                // Other errors are left alone here: a crash also raises finished(), which reports
                // it.
                if (error == QProcess::FailedToStart)
                    fail(ErrorReason::Initialization,
                         tr("无法启动渲染程序“%1”：%2").arg(m_program, w->process->errorString()));
            });
        // Any exit is a failure, even with code 0: workers are ended by stopWorkers(), which
        // disconnects this first. If the last output holds a Failed frame, or completes the
        // export, m_running is false afterwards and the fail() below does nothing.
        connect(w->process, &QProcess::finished, this,
                [this, w](int code, QProcess::ExitStatus status) {
                    readFrom(*w); // it may have said why
                    fail(ErrorReason::Initialization,
                         status == QProcess::CrashExit
                             ? tr("渲染进程意外终止，转存已中止。")
                             : tr("渲染进程意外退出（退出码%1），转存已中止。").arg(code));
                });
        // In the list before start(), so that a failure inside start() finds this worker too when
        // it stops them all.
        m_workers.push_back(std::move(worker));
        w->process->start();
    }
}

void ParallelExport::readFrom(Worker &worker)
{
    if (!m_running)
        return;
    worker.reader.append(worker.process->readAllStandardOutput());
    // Any output counts as a sign of life, even part of a frame.
    worker.lastHeard = m_clock.elapsed();
    // A frame may end the run. The worker's record outlives that in m_retired, but its process
    // pointer is null by then.
    while (m_running) {
        const std::optional<Frame> frame = worker.reader.next();
        if (!frame)
            break;
        handle(worker, *frame);
    }
}

void ParallelExport::handle(Worker &worker, const Frame &frame)
{
    const auto broken = [this] {
        fail(ErrorReason::Initialization, tr("渲染进程送回的数据无法读取，转存已中止。"));
    };
    switch (frame.type) {
    case FrameType::Ready: {
        const auto rate = decodeInts(frame.payload);
        if (!rate || rate->first <= 0)
            return broken();
        // The first worker to report sets the file's rate. The others must match it, since all
        // pieces go into one file.
        if (m_sampleRate == 0) {
            m_sampleRate = rate->first;
            m_file->setSampleRate(m_sampleRate);
        } else if (rate->first != m_sampleRate) {
            return broken();
        }
        worker.ready = true;
        return;
    }
    case FrameType::Samples:
    case FrameType::Encoded:
        // Audio must come after Ready, for a piece the worker holds, and in the form the settings
        // asked for; an odd number of bytes would leave half a 16-bit sample.
        if (!worker.ready || worker.pieces.empty()
            || (frame.type == FrameType::Samples) == m_encoded
            || (frame.type == FrameType::Samples && frame.payload.size() % 2 != 0))
            return broken();
        // Audio frames name no piece: a worker renders in order, so they belong to the first one
        // it holds.
        return writeSamples(worker.pieces.front(), frame.payload);
    case FrameType::Word: {
        const auto word = decodeInts(frame.payload);
        // A piece already written is gone from the map, so a word for it counts as broken data.
        const auto it = word ? m_pieces.find(word->first) : m_pieces.end();
        if (it == m_pieces.end())
            return broken();
        // Keeps the count from going back or past the piece's length.
        it->second.rendered =
            std::clamp(word->second, it->second.rendered, it->second.end - it->second.start);
        return reportProgress();
    }
    case FrameType::Done: {
        const auto done = decodeInts(frame.payload);
        if (!done || worker.pieces.empty() || worker.pieces.front() != done->first)
            return broken();
        worker.pieces.erase(worker.pieces.begin());
        // Always found: a piece leaves the map only in advance(), and only once it is done.
        Piece &piece = m_pieces.at(done->first);
        piece.done = true;
        piece.rendered = piece.end - piece.start;
        // May erase the piece, so the reference above must not be used after this, and may end the
        // run.
        advance();
        if (!m_running)
            return;
        dispatch();
        return reportProgress();
    }
    case FrameType::Failed: {
        const auto failure = decodeFailure(frame.payload);
        if (!failure)
            return broken();
        return fail(ErrorReason(failure->first), failure->second);
    }
    // These two only go to the workers, never back.
    case FrameType::Settings:
    case FrameType::Piece:
        return broken();
    }
    // Reached when the type read is none of the enumeration's values.
    broken();
}

bool ParallelExport::cutNextPiece()
{
    if (m_nextOffset >= m_text->size())
        return false;
    Piece piece;
    piece.start = m_nextOffset;
    piece.end = pieceEnd(*m_text, m_nextOffset, kPieceCodePoints);
    // The first cut beyond the start; one exactly at the start is already met. From 100 with a
    // natural end at 210, a cut at 150 gives [100, 150), and the next piece starts at 150.
    const auto cut = std::upper_bound(m_cuts.cbegin(), m_cuts.cend(), piece.start);
    if (cut != m_cuts.cend() && *cut < piece.end)
        piece.end = *cut;
    m_nextOffset = piece.end;
    m_pieces.emplace(m_nextIndex++, piece);
    return true;
}

void ParallelExport::dispatch()
{
    // Pieces are handed out no further than this ahead of the one being written: those
    // that finish early wait in memory for their turn.
    const int window = 3 * int(m_workers.size());
    // Each worker holds the next piece already when it finishes one, so it never waits for
    // the program between pieces. Round by round, so that the first pieces spread out.
    for (size_t held = 0; held < kPiecesPerWorker; ++held) {
        // With 4 workers the first round gives out pieces 0 to 3, the second 4 to 7, so the first
        // worker holds 0 and 4.
        for (const auto &worker : m_workers) {
            if (!m_running)
                return;
            // cutNextPiece() must come last: it takes text, which would be lost if one of the
            // other tests then turned the worker down.
            if (worker->pieces.size() > held || m_nextIndex >= m_head + window || !cutNextPiece())
                continue;
            const int index = m_nextIndex - 1;
            const Piece &piece = m_pieces.at(index);
            // An idle worker has had nothing to say: its time starts with the new work.
            if (worker->pieces.empty())
                worker->lastHeard = m_clock.elapsed();
            worker->pieces.push_back(index);
            worker->process->write(
                encodeFrame(FrameType::Piece,
                            encodePiece(index, m_text->mid(piece.start, piece.end - piece.start))));
        }
    }
}

void ParallelExport::writeSamples(int index, const QByteArray &bytes)
{
    // Encoded audio is smaller than its samples: bounded by their size all the same.
    Piece &piece = m_pieces.at(index);
    piece.bytes += bytes.size();
    // For 120 units at 22050 Hz: 121 * 3 * 22050 * 2, about 16 million bytes. The first factor is
    // widened so that the product is not computed in int.
    const qint64 limit = qint64(piece.end - piece.start + 1) * kMaxSecondsPerUnit * m_sampleRate
        * qint64(sizeof(qint16));
    if (piece.bytes > limit)
        return fail(ErrorReason::Initialization,
                    tr("渲染进程送回的声音远远超出了一段文字应有的长度，转存已中止。"));
    // Only the piece at m_head goes straight to the file; others wait in pending until advance()
    // reaches them.
    if (index != m_head) {
        piece.pending.append(bytes);
        return;
    }
    writeToFile(bytes);
}

void ParallelExport::writeToFile(const QByteArray &bytes)
{
    // The division is exact, as handle() refuses samples of odd size.
    const bool written = m_encoded
        ? m_file->writeEncoded(bytes)
        : m_file->writeSamples(reinterpret_cast<const qint16 *>(bytes.constData()),
                               bytes.size() / qsizetype(sizeof(qint16)));
    if (!written)
        fail(m_file->error().reason, m_file->error().message);
}

// Writes on from m_head for as long as pieces are finished: if 1 and 2 were done before 0, the end
// of 0 puts all three into the file.
void ParallelExport::advance()
{
    for (auto it = m_pieces.find(m_head); m_running && it != m_pieces.end();
         it = m_pieces.find(m_head)) {
        // Written even when the piece is not done yet: its later audio goes straight to the file
        // and must come after this.
        if (!it->second.pending.isEmpty()) {
            const QByteArray pending = std::exchange(it->second.pending, {});
            writeToFile(pending);
        }
        if (!it->second.done)
            return;
        m_written += it->second.end - it->second.start;
        // Goes through all cuts without stopping, so that equal offsets each get their sample
        // count.
        for (qsizetype i = 0; i < m_cuts.size(); ++i) {
            if (m_cuts.at(i) == it->second.end)
                m_cutSamples[i] = m_file->samplesWritten();
        }
        m_pieces.erase(it);
        // Slots get the index of the finished piece, while m_head already points to the next.
        Q_EMIT pieceWritten(m_head++, m_file->samplesWritten());
    }
    // No piece left and no text left to cut: the export is complete. A slot of pieceWritten() may
    // have cancelled it, hence the check of m_running.
    if (m_running && m_pieces.empty() && m_nextOffset >= m_text->size()) {
        Q_EMIT progress(int(m_text->size()), int(m_text->size()));
        m_running = false;
        stopWorkers();
        if (m_loop)
            m_loop->quit();
    }
}

void ParallelExport::checkWorkers()
{
    const qint64 now = m_clock.elapsed();
    for (const auto &worker : m_workers) {
        if (worker->pieces.empty())
            continue;
        // Only the piece being rendered sets the time allowed. For the first one this includes the
        // worker's start, as lastHeard is set at launch.
        const Piece &piece = m_pieces.at(worker->pieces.front());
        const int timeout =
            m_stallTimeoutMs > 0 ? m_stallTimeoutMs : stallTimeoutMs(piece.end - piece.start);
        if (now - worker->lastHeard > timeout)
            // Ends the workers, and this loop with them.
            return fail(ErrorReason::Initialization,
                        tr("一个渲染进程%1秒没有回应，转存已中止。").arg(timeout / 1000.0));
    }
}

void ParallelExport::reportProgress()
{
    if (!m_text)
        return;
    // Counts the rendered part of every piece handed out, not just the one being written, so it
    // can run ahead of the file.
    int done = m_written;
    for (const auto &[index, piece] : m_pieces)
        done += piece.rendered;
    // The figure only ever rises. One held back by the interval is not lost, as the next signal
    // carries the whole sum.
    if (done <= m_lastProgress)
        return;
    if (done < m_text->size() && m_lastEmit.elapsed() < kProgressIntervalMs)
        return;
    m_lastProgress = done;
    m_lastEmit.restart();
    Q_EMIT progress(done, int(m_text->size()));
}

void ParallelExport::fail(ErrorReason reason, const QString &message)
{
    // The first failure wins; later ones, often its consequences, do not overwrite the message.
    if (!m_running)
        return;
    m_error = {reason, message};
    m_running = false;
    stopWorkers();
    if (m_loop)
        m_loop->quit();
}

// Leaves m_error empty, which is how a caller tells it from a failure. Does nothing when no run is
// under way.
void ParallelExport::cancel()
{
    if (!m_running)
        return;
    m_cancelled = true;
    m_running = false;
    stopWorkers();
    if (m_loop)
        m_loop->quit();
}

void ParallelExport::stopWorkers()
{
    // Killed at once, every one: nothing they would still say is wanted. Their signals go
    // first, so that their ends are not taken for failures. This may run inside one of their
    // signals: the processes are deleted later, their records when the next export starts.
    for (const auto &worker : m_workers) {
        worker->process->disconnect(this);
        worker->process->kill();
    }
    // A second loop, so that all the processes are already dying while each is waited for, a
    // second at most.
    for (auto &worker : m_workers) {
        worker->process->waitForFinished(1000);
        // The record keeps a null pointer, and the process itself goes when control is back in an
        // event loop.
        std::exchange(worker->process, nullptr)->deleteLater();
        m_retired.push_back(std::move(worker));
    }
    m_workers.clear();
}
