// The Mandarin front end where the reader meets it:
// - front_end_chars_per_s: characters of the corpus turned into spans and
//   readings per second of CPU time on one core, line by line as the speech
//   layer hands them over;
// - front_end_load_ms: in a fresh process, from the start of main to the
//   first reading available (mapping the index included);
// - front_end_memory_mb: in the same process, resident memory after
//   transcribing the whole corpus, above the same process before it loaded
//   anything (the idle program's share of it).
#include "BenchSupport.h"
#include "PinyinIndex.h"
#include "Transcriber.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const QString kIndex = QStringLiteral(TINGSHU_BUILD_DIR "/tingshu-pinyin.idx");

QStringList corpusLines()
{
    QStringList lines;
    for (const char *name : {"guwenguanzhi.utf8.txt", "lunyu.utf8.txt", "songci-rare.utf8.txt"})
        lines += QString::fromUtf8(bench::readCorpus(QString::fromLatin1(name))).split(u'\n');
    return lines;
}

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The child: times its own loading, then transcribes the corpus and prints
// "load_ms memory_mb".
int runChild()
{
    bench::Stopwatch watch;
    const double idle = bench::residentMB();
    mandarin::PinyinIndex index;
    if (!index.load(kIndex)) {
        std::fprintf(stderr, "%s\n", qPrintable(index.errorString()));
        return 1;
    }
    const mandarin::Transcriber transcriber(index);
    const mandarin::ReadingSpans first = transcriber.transcribe(u"银行");
    const double loadMs = watch.elapsedMs();
    if (first.isEmpty() || first.constFirst().pinyin.isEmpty())
        return 1;
    qsizetype spans = 0;
    for (const QString &line : corpusLines())
        spans += transcriber.transcribe(line).size();
    const double memory = bench::peakResidentMB() - idle;
    std::printf("%f %f %lld\n", loadMs, memory, static_cast<long long>(spans));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild();

    mandarin::PinyinIndex index;
    if (!index.load(kIndex)) {
        std::fprintf(stderr, "%s\n", qPrintable(index.errorString()));
        return 1;
    }
    const mandarin::Transcriber transcriber(index);
    const QStringList lines = corpusLines();
    qsizetype characters = 0;
    for (const QString &line : lines)
        characters += line.size();
    std::vector<double> rates;
    for (int round = 0; round < 5; ++round) {
        qsizetype spans = 0;
        const double start = cpuSeconds();
        for (const QString &line : lines)
            spans += transcriber.transcribe(line).size();
        const double seconds = cpuSeconds() - start;
        if (spans == 0 || seconds <= 0) {
            std::fprintf(stderr, "the front end found no words in the corpus\n");
            return 1;
        }
        rates.push_back(double(characters) / seconds);
    }
    bench::report("front_end_chars_per_s", bench::median(rates), "chars/s");

    std::vector<double> loads, memories;
    for (int round = 0; round < 5; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the front end did not load in a fresh process\n");
            return 1;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        loads.push_back(figures.value(0).toDouble());
        memories.push_back(figures.value(1).toDouble());
    }
    bench::report("front_end_load_ms", bench::median(loads), "ms");
    bench::report("front_end_memory_mb", bench::median(memories), "MB");
    return 0;
}
