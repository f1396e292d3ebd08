#pragma once

#include "AudioFormat.h"

#include <QString>

// What an export of a text will come to, told before it starts: the length of the audio
// and the size of the file. From the text alone, as espeak-ng's Mandarin speaks at the
// normal rate about four characters a second and pauses at each clause mark (论语: 86
// minutes, 古文观止: ten hours), scaled by the rate.
struct ExportEstimate
{
    qint64 seconds = 0;
    qint64 bytes = 0;
};

ExportEstimate estimateExport(QStringView text, int rate, audiofile::AudioFormat format);
