#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace bench {

// Prints one figure as `name value unit` on a line of its own.
void report(const char *name, double value, const char *unit);
// Prints `name skipped reason` for a figure that could not be measured here.
void reportSkipped(const char *name, const QString &reason);

// A file of the Chinese test texts (tests/corpus, or the folder TINGSHU_CORPUS names),
// and the same read whole.
QString corpusPath(const QString &fileName);
QByteArray readCorpus(const QString &fileName);
// A text of at least `bytes` UTF-8 bytes, made by repeating a corpus file.
QString repeatedCorpusText(const QString &fileName, qsizetype bytes);

// Writes whole copies of `one` into a new file at `path`, as many as fit in
// `maxBytes`; false when it cannot, or `one` is empty.
bool writeRepeated(const QString &path, const QByteArray &one, qint64 maxBytes);

// Every line of the three prose files of the corpus.
QStringList corpusLines();

// CPU time this process has used so far, in seconds.
double processCpuSeconds();

// Resident and peak resident memory of this process, in MB.
double residentMB();
double peakResidentMB();

class Stopwatch
{
public:
    Stopwatch()
        : m_start(std::chrono::steady_clock::now())
    { }
    void restart() { m_start = std::chrono::steady_clock::now(); }
    double elapsedMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start)
            .count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

// The median of the samples (which it sorts); 0 for none.
double median(std::vector<double> &samples);

// The median time in ms of `runs` runs of the work.
template<typename Work>
double medianMs(int runs, Work work)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const Stopwatch watch;
        work();
        samples.push_back(watch.elapsedMs());
    }
    return median(samples);
}

} // namespace bench
