#pragma once

#include "EspeakVoice.h"
#include "SpFileStream.h"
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
        : stream(std::make_shared<speech::SpFileStream>())
        , recorder(voice)
    {
        voice.SetAudioOutputStream(stream);
    }

    bool open() { return stream->Open(path(), speech::SSFMCreateForWrite, false); }
    QString path() const { return dir.filePath(u"out.wav"_qs); }
    // Renders the text synchronously and reads the file back.
    std::vector<qint16> render(const QString &text)
    {
        if (!open() || !voice.Speak(text, speech::SVSFDefault) || !stream->Close())
            return {};
        return testsupport::readWav(path()).samples;
    }

    QTemporaryDir dir;
    speech::EspeakVoice voice;
    std::shared_ptr<speech::SpFileStream> stream;
    SpeechRecorder recorder;
};
