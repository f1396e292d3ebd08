#pragma once

#include "RenderProtocol.h"
#include "SpeechTypes.h"

#include <QElapsedTimer>
#include <QObject>
#include <QProcess>

class QEventLoop;

#include <map>
#include <memory>
#include <vector>

namespace audiofile {
class AudioFileStream;
}

// Renders a text into an audio file in worker processes, one per core: the text is cut at
// sentence ends into pieces, each worker renders the pieces it is given in order, and the
// pieces go into the file in the order of the text as they arrive. Only a few pieces ahead
// of the one being written are handed out, so memory stays small whatever the length of
// the text. A worker that exits or stops answering fails the export.
class ParallelExport : public QObject
{
    Q_OBJECT

public:
    // The largest piece, in UTF-16 units: some 40 s of speech at the normal rate. At most
    // three pieces a worker wait in memory: some 80 MB for 15 workers, at the slowest rate
    // 180 MB.
    static constexpr int kPieceCodePoints = 120;
    // How long a worker with work may stay silent before it counts as hung: a worker says
    // something every fraction of a second while it renders, so a few seconds and a little
    // more for a longer piece, never more than ten.
    static constexpr int kStallBaseMs = 4000;
    static constexpr int kStallPerUnitMs = 50;
    static constexpr int kMaxStallMs = 10000;
    static int stallTimeoutMs(int pieceUnits);
    // The most audio a piece may come back as: even digits spelled out at the slowest rate
    // take less than this for each UTF-16 unit. A worker that sends more is broken, and its
    // samples are not kept (some 16 MB for the largest piece).
    static constexpr int kMaxSecondsPerUnit = 3;

    explicit ParallelExport(QString workerProgram, QObject *parent = nullptr);
    ~ParallelExport() override; // ends every worker

    // Where the piece of text that starts at `from` ends: after the last paragraph end in the
    // second half of `limit` units, else after the last sentence end, clause mark or space,
    // else at the limit (never inside a surrogate pair or a CR LF).
    static int pieceEnd(const QString &text, int from, int limit = kPieceCodePoints);

    // Workers to start: TINGSHU_EXPORT_WORKERS when set (1 or more), else one per core.
    static int defaultWorkerCount();
    void setWorkerCount(int count) { m_workerCount = qMax(1, count); }
    // A fixed time instead of stallTimeoutMs(), for tests (0: sized to the piece again).
    void setStallTimeout(int ms) { m_stallTimeoutMs = ms; }

    // Offsets in the next run's text where a piece must end (chapter starts), so that the
    // samples where each begins are known: cutSamples() after the run, in the same order.
    void setCuts(QList<int> offsets) { m_cuts = std::move(offsets); }
    QList<qint64> cutSamples() const { return m_cutSamples; }

    // Renders text into file, which is open; returns when done, having run the event loop
    // meanwhile. True when every piece was written; the caller finishes the file. False,
    // with error(), when a worker failed; false with cancelled() after cancel().
    bool run(const QString &text, const speech::render::RenderSettings &settings,
             audiofile::AudioFileStream &file);
    void cancel();
    bool cancelled() const { return m_cancelled; }
    speech::SpeechError error() const { return m_error; }

    // The workers' process ids while run() is rendering, for tests that make one fail.
    QList<qint64> workerProcessIds() const;

Q_SIGNALS:
    // `done` of the text's `total` UTF-16 units are rendered.
    void progress(int done, int total);
    // run() has started its workers.
    void workersStarted();
    // The piece at index, the index-th from the start, is in the file whole; the file holds
    // `samples` samples now.
    void pieceWritten(int index, qint64 samples);

private:
    struct Worker
    {
        // Owned; deleted through deleteLater() by stopWorkers().
        QProcess *process = nullptr;
        speech::render::FrameReader reader;
        std::vector<int> pieces; // given to it, not yet done, in order
        qint64 lastHeard = 0; // ms on m_clock
        bool ready = false;
    };
    struct Piece
    {
        int start = 0;
        int end = 0;
        int rendered = 0; // UTF-16 units of the piece rendered so far
        qint64 bytes = 0; // of audio received for it so far, written or pending
        bool done = false;
        QByteArray pending; // samples that arrived before the piece's turn
    };

    void startWorkers(int count);
    void readFrom(Worker &worker);
    void handle(Worker &worker, const speech::render::Frame &frame);
    void dispatch();
    bool cutNextPiece();
    void writeSamples(int index, const QByteArray &bytes);
    void writeToFile(const QByteArray &bytes);
    void advance();
    void checkWorkers();
    void fail(speech::ErrorReason reason, const QString &message);
    void stopWorkers();
    void reportProgress();

    QList<int> m_cuts;
    QList<qint64> m_cutSamples;
    QString m_program;
    int m_workerCount = 1;
    int m_stallTimeoutMs = 0;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<std::unique_ptr<Worker>> m_retired; // stopped, kept until no signal of theirs runs
    std::map<int, Piece> m_pieces; // handed out, not yet written
    const QString *m_text = nullptr;
    audiofile::AudioFileStream *m_file = nullptr;
    int m_nextOffset = 0; // where the next piece starts
    int m_nextIndex = 0;
    int m_head = 0; // the piece being written into the file
    int m_written = 0; // UTF-16 units of the pieces written whole
    int m_lastProgress = -1;
    int m_sampleRate = 0;
    bool m_running = false;
    bool m_encoded = false; // the workers send their pieces encoded
    bool m_cancelled = false;
    speech::SpeechError m_error;
    QElapsedTimer m_clock;
    QElapsedTimer m_lastEmit;
    QEventLoop *m_loop = nullptr; // run()'s, while it waits
};
