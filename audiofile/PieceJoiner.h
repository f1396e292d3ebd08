#pragma once

#include "AudioFormat.h"
#include "PieceEncoder.h"

#include <memory>

namespace audiofile {

class DiskWriter;

// Joins the pieces the workers encoded (PieceEncoder's records) into one file, writing what
// only the whole knows: for MP3 a Xing/LAME frame first with the number of frames, the bytes
// and a table for seeking, so that players show the length and can seek; for Opus the Ogg
// pages, with granule positions and page numbers running on across the pieces.
class PieceJoiner
{
public:
    // Null for a format that is not encoded in pieces.
    static std::unique_ptr<PieceJoiner> create(AudioFormat format, int engineRate);
    virtual ~PieceJoiner() = default;

    virtual bool begin(DiskWriter &disk) = 0;
    virtual bool add(DiskWriter &disk, const Record &record) = 0;
    virtual bool finish(DiskWriter &disk) = 0;

    // The audio added so far, in samples at the engine's rate.
    qint64 engineSamples() const { return m_samples * m_engineRate / m_fileRate; }

protected:
    PieceJoiner(int engineRate, int fileRate)
        : m_engineRate(engineRate)
        , m_fileRate(fileRate)
    { }
    qint64 m_samples = 0; // at the rate the records count in
    int m_engineRate;
    int m_fileRate;
};

} // namespace audiofile
