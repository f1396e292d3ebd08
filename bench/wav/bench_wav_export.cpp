// How long the WAV export of a corpus text takes, next to the espeak-ng
// command line writing the same text with the same voice. The two are
// alternated in one run so that both see the same machine load.
#include "AudioSeconds.h"
#include "BenchSupport.h"
#include "EspeakVoiceFactory.h"
#include "ReadingController.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 5;

// CPU time (user and system) of this process or of its finished children, in ms.
double cpuMs(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    const auto ms = [](const timeval &t) {
        return t.tv_sec * 1e3 + t.tv_usec / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString textFile = bench::corpusPath(QStringLiteral("lunyu.utf8.txt"));
    const QString text = QString::fromUtf8(bench::readCorpus(QStringLiteral("lunyu.utf8.txt")));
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
    // The voice the export speaks with is the platform's default one.
    const QString voiceId = speech::VoiceFactory::instance().createVoice()->voice().id();

    std::vector<double> exportMs;
    std::vector<double> cliMs;
    std::vector<double> exportCpuMs;
    std::vector<double> cliCpuMs;
    for (int round = 0; round < kRounds; ++round) {
        // The export's CPU is this process's and its render workers' (ended and waited for
        // when the export is done).
        double cpu = cpuMs(RUSAGE_SELF) + cpuMs(RUSAGE_CHILDREN);
        bench::Stopwatch clock;
        if (!voice.exportToFile(ours, text)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(voice.lastError().message));
            return 1;
        }
        exportMs.push_back(clock.elapsedMs());
        exportCpuMs.push_back(cpuMs(RUSAGE_SELF) + cpuMs(RUSAGE_CHILDREN) - cpu);

        cpu = cpuMs(RUSAGE_CHILDREN);
        clock.restart();
        QProcess cli;
        cli.start(espeak,
                  {QStringLiteral("-v"), voiceId, QStringLiteral("-w"), theirs,
                   QStringLiteral("-f"), textFile});
        if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
            std::fprintf(stderr, "espeak-ng failed: %s\n", cli.readAllStandardError().constData());
            return 1;
        }
        cliMs.push_back(clock.elapsedMs());
        cliCpuMs.push_back(cpuMs(RUSAGE_CHILDREN) - cpu);
        std::fprintf(stderr, "round %d: export %.0f ms, espeak-ng %.0f ms\n", round + 1,
                     exportMs.back(), cliMs.back());
    }

    const double exportMedian = bench::median(exportMs);
    const double cliMedian = bench::median(cliMs);
    bench::report("wav_export_lunyu", exportMedian, "ms");
    bench::report("wav_export_lunyu_espeak_cli", cliMedian, "ms");
    bench::report("wav_export_ratio", cliMedian > 0 ? exportMedian / cliMedian : 0, "x");
    // CPU time varies less than wall time from round to round.
    bench::report("wav_export_lunyu_cpu", bench::median(exportCpuMs), "ms");
    bench::report("wav_export_lunyu_espeak_cli_cpu", bench::median(cliCpuMs), "ms");
    // The same text should give about the same audio; far apart, the two
    // are not speaking alike and the times do not compare.
    bench::report("wav_export_lunyu_audio", bench::audioSeconds(ours), "s");
    bench::report("wav_export_lunyu_espeak_cli_audio", bench::audioSeconds(theirs), "s");
    // The samples go straight to the file: memory does not grow with the audio.
    bench::report("wav_export_lunyu_peak_rss", bench::peakResidentMB(), "MB");
    return 0;
}
