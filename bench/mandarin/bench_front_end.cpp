// The Mandarin front end where the reader meets it:
// - front_end_chars_per_s: characters per CPU second of a whole process
//   (tingshu-pinyin --count: starting, mapping the index, reading 5 MB of the
//   corpus line by line and turning it into spans and readings);
//   front_end_process_memory_mb its peak resident memory. In the same run the
//   fastest peer a developer could install, npm's @napi-rs/pinyin, does the
//   same text in a node process (front_end_peer_chars_per_s, and
//   front_end_vs_peer_ratio, ours over its); without it (`npm install --prefix
//   build/peers @napi-rs/pinyin`) those are reported skipped;
// - front_end_inprocess_chars_per_s: characters of the corpus turned into
//   spans and readings per second of CPU time on one core, line by line as
//   the speech layer hands them over;
// - front_end_load_ms: in a fresh process, from the start of main to the
//   first reading available (mapping the index included);
// - front_end_memory_mb: in the same process, resident memory after
//   transcribing the whole corpus, above the same process before it loaded
//   anything (the idle program's share of it).
#include "BenchSupport.h"
#include "PinyinIndex.h"
#include "Transcriber.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

namespace {

const QString kIndex = QStringLiteral(TINGSHU_BUILD_DIR "/tingshu-pinyin.idx");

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
    for (const QString &line : bench::corpusLines())
        spans += transcriber.transcribe(line).size();
    const double memory = bench::peakResidentMB() - idle;
    std::printf("%f %f %lld\n", loadMs, memory, static_cast<long long>(spans));
    return 0;
}

// The peer's script: the same lines, each to pinyin with its words segmented.
constexpr char kPeerScript[] = R"(const { pinyin } = require('@napi-rs/pinyin');
const lines = require('fs').readFileSync(0, 'utf8').split('\n');
let n = 0;
for (const l of lines) n += pinyin(l, { segment: true }).length;
process.stdout.write(String(n) + '\n');
)";

double cpuSecondsOfChildren()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU seconds (user and system, all its threads) of `program` reading `input` on its
// standard input from its start to its end, the median of five runs; 0 when it fails. CPU
// time, not the wall clock: the machine is shared, and a busy neighbour would make either
// side of the comparison look slower at random.
double
processSeconds(const QString &program, const QStringList &arguments, const QString &input,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    std::vector<double> runs;
    for (int round = 0; round < 5; ++round) {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.setStandardInputFile(input);
        p.setStandardOutputFile(QProcess::nullDevice());
        const double before = cpuSecondsOfChildren();
        p.start(program, arguments);
        if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit
            || p.exitCode() != 0)
            return 0;
        runs.push_back(cpuSecondsOfChildren() - before);
    }
    return bench::median(runs);
}

// The front end as a whole process against the peer, on the same 5 MB.
int wholeProcess()
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("text.txt"));
    const QString text =
        bench::repeatedCorpusText(QStringLiteral("guwenguanzhi.utf8.txt"), 5 << 20);
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(input));
            return 1;
        }
    }
    const double characters = double(text.toUcs4().size());
    const double ours = processSeconds(QStringLiteral(TINGSHU_BUILD_DIR "/tingshu-pinyin"),
                                       {QStringLiteral("--count")}, input);
    if (ours <= 0) {
        std::fprintf(stderr, "tingshu-pinyin --count failed\n");
        return 1;
    }
    // Only our processes have ended so far: their peak is the children's.
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    bench::report("front_end_chars_per_s", characters / ours, "chars/s");
    bench::report("front_end_process_memory_mb", double(usage.ru_maxrss) / 1024.0, "MB");

    const QString peers = qEnvironmentVariable(
        "TINGSHU_NODE_PEERS", QStringLiteral(TINGSHU_BUILD_DIR "/peers/node_modules"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), peers);
    const QString script = dir.filePath(QStringLiteral("peer.js"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly) || file.write(kPeerScript) < 0)
        return 1;
    file.close();
    const double peer = processSeconds(QStringLiteral("node"), {script}, input, environment);
    if (peer <= 0) {
        const QString reason = QStringLiteral("no node with @napi-rs/pinyin in %1").arg(peers);
        bench::reportSkipped("front_end_peer_chars_per_s", reason);
        bench::reportSkipped("front_end_vs_peer_ratio", reason);
        return 0;
    }
    bench::report("front_end_peer_chars_per_s", characters / peer, "chars/s");
    bench::report("front_end_vs_peer_ratio", peer / ours, "x");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return runChild();

    if (const int failed = wholeProcess())
        return failed;

    mandarin::PinyinIndex index;
    if (!index.load(kIndex)) {
        std::fprintf(stderr, "%s\n", qPrintable(index.errorString()));
        return 1;
    }
    const mandarin::Transcriber transcriber(index);
    const QStringList lines = bench::corpusLines();
    qsizetype characters = 0;
    for (const QString &line : lines)
        characters += line.size();
    std::vector<double> rates;
    for (int round = 0; round < 5; ++round) {
        qsizetype spans = 0;
        const double start = bench::processCpuSeconds();
        for (const QString &line : lines)
            spans += transcriber.transcribe(line).size();
        const double seconds = bench::processCpuSeconds() - start;
        if (spans == 0 || seconds <= 0) {
            std::fprintf(stderr, "the front end found no words in the corpus\n");
            return 1;
        }
        rates.push_back(double(characters) / seconds);
    }
    bench::report("front_end_inprocess_chars_per_s", bench::median(rates), "chars/s");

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
