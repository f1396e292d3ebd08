#pragma once

#include "AudioFileStream.h"
#include "EspeakVoice.h"
#include "SpeechRecorder.h"
#include "WavReader.h"

#include <QTemporaryDir>

#include <sndfile.h>

#include <memory>
#include <vector>

// A voice that renders into a file of its own folder.
struct FileRendering
{
    FileRendering()
        : stream(std::make_shared<audiofile::AudioFileStream>())
        , recorder(voice)
    {
        voice.setOutputStream(stream);
    }

    bool open() { return stream->open(path()); }
    QString path() const { return dir.filePath(u"out.wav"_qs); }
    // Renders the text synchronously and reads the file back.
    std::vector<qint16> render(const QString &text)
    {
        if (!open() || !sayAndWait(voice, text) || !stream->finish())
            return {};
        return testsupport::readWav(path()).samples;
    }

    QTemporaryDir dir;
    speech::EspeakVoice voice;
    std::shared_ptr<audiofile::AudioFileStream> stream;
    SpeechRecorder recorder;
};
