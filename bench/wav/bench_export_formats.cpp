// How much longer an export takes in a compressed format than as WAV, for the
// same text: the encoder's share of the export. The formats are alternated in
// one run so that all see the same machine load.
#include "BenchSupport.h"
#include "EspeakVoiceFactory.h"
#include "ReadingController.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <vector>

using audiofile::AudioFormat;

namespace {
constexpr int kRounds = 3;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString text = QString::fromUtf8(bench::readCorpus(QStringLiteral("lunyu.utf8.txt")));
    speech::EspeakVoiceFactory backend;
    speech::VoiceFactory::setInstance(&backend);
    QTemporaryDir dir;
    ReadingController voice;

    const AudioFormat formats[] = {AudioFormat::Wav, AudioFormat::Mp3, AudioFormat::Opus};
    std::map<AudioFormat, std::vector<double>> ms;
    std::map<AudioFormat, qint64> bytes;
    for (int round = 0; round < kRounds; ++round) {
        for (AudioFormat format : formats) {
            if (!audiofile::canWrite(format)) {
                std::fprintf(stderr, "libsndfile cannot write %s\n",
                             qPrintable(audiofile::audioFormatName(format)));
                return 2;
            }
            const QString path =
                dir.filePath(u"export."_qs + audiofile::audioFormatExtension(format));
            bench::Stopwatch clock;
            if (!voice.exportToFile(path, text)) {
                std::fprintf(stderr, "export failed: %s\n", qPrintable(voice.lastError().message));
                return 1;
            }
            ms[format].push_back(clock.elapsedMs());
            bytes[format] = QFileInfo(path).size();
            std::fprintf(stderr, "round %d: %s %.0f ms\n", round + 1,
                         qPrintable(audiofile::audioFormatName(format)), ms[format].back());
        }
    }
    const double wav = bench::median(ms[AudioFormat::Wav]);
    const double mp3 = bench::median(ms[AudioFormat::Mp3]);
    const double opus = bench::median(ms[AudioFormat::Opus]);
    bench::report("export_wav_lunyu", wav, "ms");
    bench::report("export_mp3_ratio", wav > 0 ? mp3 / wav : 0, "x");
    bench::report("export_opus_ratio", wav > 0 ? opus / wav : 0, "x");
    // What the formats are for: the file the user shares.
    const double wavBytes = double(bytes[AudioFormat::Wav]);
    bench::report("export_mp3_size_ratio", wavBytes > 0 ? bytes[AudioFormat::Mp3] / wavBytes : 0,
                  "x");
    bench::report("export_opus_size_ratio", wavBytes > 0 ? bytes[AudioFormat::Opus] / wavBytes : 0,
                  "x");
    return 0;
}
