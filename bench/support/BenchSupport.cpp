/*
 * Helpers shared by the benchmarks: they print figures to standard output, load the Chinese test
 * texts and read the process's own CPU time and memory. The corpus functions build on one another,
 * and each read ends in readCorpus, which ends the program when a file can't be opened. The memory
 * figures come from Linux's /proc/self/status, parsed afresh on each call.
 */
#include "BenchSupport.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace bench {

void report(const char *name, double value, const char *unit)
{
    std::printf("%s %.2f %s\n", name, value, unit);
    // Standard output into a pipe is buffered in blocks; flushing hands each figure over at once,
    // even if a later benchmark crashes.
    std::fflush(stdout);
}

void reportSkipped(const char *name, const QString &reason)
{
    std::printf("%s skipped %s\n", name, qPrintable(reason));
    std::fflush(stdout);
}

QString corpusPath(const QString &fileName)
{
    const QByteArray dir = qgetenv("TINGSHU_CORPUS");
    return (dir.isEmpty() ? QString::fromUtf8(TINGSHU_CORPUS_DIR) : QString::fromLocal8Bit(dir))
        + u'/' + fileName;
}

QByteArray readCorpus(const QString &fileName)
{
    QFile file(corpusPath(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        std::exit(2);
    }
    return file.readAll();
}

QString repeatedCorpusText(const QString &fileName, qsizetype bytes)
{
    const QByteArray one = readCorpus(fileName);
    QByteArray all;
    // Whole copies are appended, so the text can overshoot by almost one file: 3072 bytes asked of
    // a 2000-byte file give 4000. No character is cut at the end.
    all.reserve(bytes + one.size());
    while (all.size() < bytes)
        all += one;
    return QString::fromUtf8(all);
}

bool writeRepeated(const QString &path, const QByteArray &one, qint64 maxBytes)
{
    QFile file(path);
    if (one.isEmpty() || !file.open(QIODevice::WriteOnly))
        return false;
    // Stops before a copy that would pass the limit: 300 bytes into 1000 gives three copies, 900
    // bytes. A copy larger than the limit leaves an empty file and still returns true.
    for (qint64 written = 0; written + one.size() <= maxBytes; written += one.size()) {
        if (file.write(one) != one.size())
            return false;
    }
    return true;
}

QStringList corpusLines()
{
    QStringList lines;
    for (const char *name : {"guwenguanzhi.utf8.txt", "lunyu.utf8.txt", "songci-rare.utf8.txt"})
        lines += QString::fromUtf8(readCorpus(QString::fromLatin1(name))).split(u'\n');
    return lines;
}

double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The field name includes its colon. The kernel gives the value in kB, so "VmRSS:   20480 kB"
// yields 20.0; an absent field gives 0.
static double statusFieldMB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key(field);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double residentMB()
{
    return statusFieldMB("VmRSS:");
}

double peakResidentMB()
{
    return statusFieldMB("VmHWM:");
}

double median(std::vector<double> &samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

} // namespace bench
