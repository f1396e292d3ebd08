#include "ExportEstimate.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds of speech at the normal rate, measured on the corpus.
constexpr double kPerHanzi = 0.25;
constexpr double kPerPause = 0.3; // a clause or sentence mark
constexpr double kPerOther = 0.06; // a Latin letter or a digit
// The engine speaks 3^(rate / 10) times as fast, but no slower than 80 words a minute
// against its normal 175.
constexpr double kSlowest = 80.0 / 175.0;

// Bytes a second of each format at 22.05 kHz mono, as the export writes them (the compressed
// ones measured on the corpus's speech).
double bytesPerSecond(audiofile::AudioFormat format)
{
    constexpr double kWav = 22050 * 2;
    switch (format) {
    case audiofile::AudioFormat::Wav:
        return kWav;
    case audiofile::AudioFormat::Flac:
        return kWav * 0.45;
    case audiofile::AudioFormat::OggVorbis:
        return kWav * 0.15;
    case audiofile::AudioFormat::Opus:
        return kWav * 0.11;
    case audiofile::AudioFormat::Mp3:
        return kWav * 0.15;
    }
    return kWav;
}

bool isPause(char16_t c)
{
    return std::u16string_view(u"，。！？；：、,.!?;:…").find(c) != std::u16string_view::npos;
}

} // namespace

ExportEstimate estimateExport(QStringView text, int rate, audiofile::AudioFormat format)
{
    double seconds = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x3400 && u <= 0x9FFF)
            seconds += kPerHanzi;
        else if (isPause(u))
            seconds += kPerPause;
        else if (c.isLetterOrNumber())
            seconds += kPerOther;
    }
    seconds /= std::max(kSlowest, std::pow(3.0, std::clamp(rate, -10, 10) / 10.0));
    return {qint64(std::llround(seconds)), qint64(std::llround(seconds * bytesPerSecond(format)))};
}
