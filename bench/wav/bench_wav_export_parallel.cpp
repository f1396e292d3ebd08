// The parallel WAV export of a long text (古文观止, almost ten hours of speech) against the
// espeak-ng command line rendering the same text with the same voice on one core. The
// export on every core and on two workers are alternated with the command line in one run,
// so that all see the same machine load; then one line for each worker count shows the
// scaling against the command line's median time.
#include "AudioSeconds.h"
#include "BenchSupport.h"
#include "EspeakVoiceFactory.h"
#include "ReadingController.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 2;
const QString kText = QStringLiteral("guwenguanzhi.utf8.txt");

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString textFile = bench::corpusPath(kText);
    const QString text = QString::fromUtf8(bench::readCorpus(kText));
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (espeak.isEmpty()) {
        std::fprintf(stderr, "espeak-ng is not installed\n");
        return 2;
    }
    speech::EspeakVoiceFactory backend;
    speech::VoiceFactory::setInstance(&backend);
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("export.wav"));
    const QString theirs = dir.filePath(QStringLiteral("cli.wav"));
    ReadingController voice;
    const QString voiceId = speech::VoiceFactory::instance().createVoice()->voice().id();
    const int cores = QThread::idealThreadCount();

    const auto exportMs = [&](int workers) {
        qputenv("TINGSHU_EXPORT_WORKERS", QByteArray::number(workers));
        bench::Stopwatch clock;
        if (!voice.exportToFile(ours, text)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(voice.lastError().message));
            std::exit(1);
        }
        return clock.elapsedMs();
    };
    const auto cliMs = [&] {
        bench::Stopwatch clock;
        QProcess cli;
        cli.start(espeak,
                  {QStringLiteral("-v"), voiceId, QStringLiteral("-f"), textFile,
                   QStringLiteral("-w"), theirs});
        if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
            std::fprintf(stderr, "espeak-ng failed: %s\n", cli.readAllStandardError().constData());
            std::exit(1);
        }
        return clock.elapsedMs();
    };

    std::vector<double> cli;
    std::vector<double> all;
    std::vector<double> two;
    double peakRss = 0;
    for (int round = 0; round < kRounds; ++round) {
        cli.push_back(cliMs());
        all.push_back(exportMs(cores));
        peakRss = std::max(peakRss, bench::peakResidentMB());
        two.push_back(exportMs(2));
        std::fprintf(stderr, "round %d: espeak-ng %.0f ms, %d workers %.0f ms, 2 workers %.0f ms\n",
                     round + 1, cli.back(), cores, all.back(), two.back());
    }
    const double cliMedian = bench::median(cli);
    bench::report("wav_export_guwenguanzhi_espeak_cli", cliMedian, "ms");
    bench::report("wav_export_parallel_ratio", bench::median(all) / cliMedian, "x");
    bench::report("wav_export_parallel_2_ratio", bench::median(two) / cliMedian, "x");
    // The program's own memory: the pieces waiting for their turn, not the text's audio.
    bench::report("wav_export_parallel_peak_rss", peakRss, "MB");
    // Same text, same voice: about the same audio, or the times do not compare.
    bench::report("wav_export_parallel_audio", bench::audioSeconds(ours), "s");
    bench::report("wav_export_parallel_espeak_cli_audio", bench::audioSeconds(theirs), "s");

    for (int workers = 1; workers <= cores; ++workers) {
        const double ms = exportMs(workers);
        const QByteArray name =
            "wav_export_parallel_workers_" + QByteArray::number(workers) + "_ratio";
        bench::report(name.constData(), ms / cliMedian, "x");
    }
    return 0;
}
