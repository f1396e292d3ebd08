// The WAV export of a long text (古文观止) on every core against what the machine can do at
// best: as many espeak-ng processes as there are cores, all started at once, each rendering
// one share of the same text cut at sentence ends. The two are alternated in one run, so
// that both see the same machine load. The ratio is the cost of cutting the text finer,
// handing it out and joining the pieces (goal: at most 1.2).
#include "BenchSupport.h"
#include "EspeakVoiceFactory.h"
#include "ParallelExport.h"
#include "ReadingController.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRounds = 3;
const QString kText = QStringLiteral("guwenguanzhi.utf8.txt");

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString text = QString::fromUtf8(bench::readCorpus(kText));
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (espeak.isEmpty()) {
        std::fprintf(stderr, "espeak-ng is not installed\n");
        return 2;
    }
    speech::EspeakVoiceFactory backend;
    speech::VoiceFactory::setInstance(&backend);
    QTemporaryDir dir;
    ReadingController voice;
    const QString voiceId = speech::VoiceFactory::instance().createVoice()->voice().id();
    const int cores = QThread::idealThreadCount();

    // One share a core, each ending at the last sentence end before its equal share.
    QStringList shares;
    for (int from = 0, i = 1; from < text.size(); ++i) {
        const qsizetype target = text.size() * i / cores;
        const int end = i == cores ? int(text.size())
                                   : ParallelExport::pieceEnd(text, from, int(target - from));
        QFile share(dir.filePath(u"share-%1.txt"_qs.arg(i)));
        if (!share.open(QIODevice::WriteOnly)
            || share.write(text.mid(from, end - from).toUtf8()) < 0)
            return 2;
        shares << share.fileName();
        from = end;
    }

    const auto limitMs = [&] {
        bench::Stopwatch clock;
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QString &share : shares) {
            auto process = std::make_unique<QProcess>();
            process->start(espeak,
                           {QStringLiteral("-v"), voiceId, QStringLiteral("-f"), share,
                            QStringLiteral("-w"), share + u".wav"_qs});
            processes.push_back(std::move(process));
        }
        for (const auto &process : processes) {
            if (!process->waitForFinished(-1) || process->exitCode() != 0) {
                std::fprintf(stderr, "espeak-ng failed: %s\n",
                             process->readAllStandardError().constData());
                std::exit(1);
            }
        }
        return clock.elapsedMs();
    };
    const auto exportMs = [&] {
        bench::Stopwatch clock;
        if (!voice.exportToFile(dir.filePath(u"export.wav"_qs), text)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(voice.lastError().message));
            std::exit(1);
        }
        return clock.elapsedMs();
    };

    std::vector<double> limit;
    std::vector<double> ours;
    for (int round = 0; round < kRounds; ++round) {
        limit.push_back(limitMs());
        ours.push_back(exportMs());
        std::fprintf(stderr, "round %d: %d espeak-ng at once %.0f ms, export %.0f ms\n", round + 1,
                     cores, limit.back(), ours.back());
    }
    bench::report("wav_export_limit_guwenguanzhi", bench::median(limit), "ms");
    bench::report("wav_export_guwenguanzhi", bench::median(ours), "ms");
    bench::report("wav_export_vs_limit", bench::median(ours) / bench::median(limit), "x");
    return 0;
}
