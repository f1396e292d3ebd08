#pragma once

#include "AudioFormat.h"
#include "AudioTags.h"
#include "Voice.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace audiofile {
class AudioFileStream;
}
class ParallelExport;

// What the reader is doing with the text given to read().
enum class ReadingState {
    Idle, // nothing is being read
    Reading, // the voice is speaking the text
    Paused, // the text is being read, held at pause()
};

// The one place through which the main window makes the reader speak: reads,
// stops, pauses and resumes, holds the reading's state, exposes rate, volume
// and voice, and renders text into audio files. It knows no widgets: the
// window follows its typed signals (stateChanged, wordSpoken, errorOccurred).
class ReadingController : public QObject
{
    Q_OBJECT

public:
    explicit ReadingController(QObject *parent = nullptr);
    ~ReadingController() override;

    // Reads the text aloud, in the background. The text is a part of a longer
    // one that starts at textOffset in it (reading from the caret, a
    // selection, a chapter): wordSpoken counts from the start of the longer text.
    void read(const QString &text, int textOffset = 0);
    // A part of a text handed over as it is read, and whether it is the last.
    struct TextPart
    {
        QString text;
        bool last = true;
    };
    // Reads a text handed over in parts, so that a long one starts at once: the first now,
    // then each that `next` gives, asked for one at a time from the event loop while the
    // first is heard, up to the last. It is one reading, as read() of the whole text would
    // be: its words count from the first part's start (plus textOffset), and it ends once.
    void read(const TextPart &first, int textOffset, std::function<TextPart()> next);
    // Silences the voice and drops what was queued; a pause ends with it.
    void stop();
    void pause();
    void resume();

    ReadingState state() const { return m_state; }

    // Renders text into the audio file at path, in the format its extension
    // names, else in `otherwise`; true when the file is complete. Where the
    // backend has a render worker, the text is rendered in worker processes on
    // every core, with the reading voice's voice, rate and volume.
    // Returns when the rendering is done; the caller's event loop runs meanwhile
    // (so a progress dialog paints and its Cancel works). A failed or cancelled
    // rendering leaves no file behind and an older file at path untouched.
    // Failures are reported by the result and lastError(), not errorOccurred:
    // the caller tells the user.
    bool exportToFile(const QString &path, const QString &text,
                      audiofile::AudioFormat otherwise = audiofile::AudioFormat::Wav);

    // Tags for the next exportToFile's file, and where its chapters start in the text given
    // it (one offset for each of tags.chapters, whose times the rendering fills in). Used
    // once: the export after that has none again.
    void setExportTags(const audiofile::AudioTags &tags, const QList<int> &chapterOffsets = {});
    // The name of the voice that reads, as the user knows it (the artist of an audiobook).
    QString voiceName() const;

    // The backend's name of the voice that reads (VoiceInfo::id), and picking
    // an installed voice by it; false, and nothing changed, when none has it.
    QString voiceId() const;
    bool setVoiceId(const QString &id);
    // The voices that can speak on this machine, and the sound server's outputs.
    QList<speech::VoiceInfo> voices() const;
    QList<speech::AudioOutput> audioOutputs() const;
    void setRate(int rate);
    int rate() const;
    void setVolume(int volume);
    int volume() const;

    // The last failure of a command, or ErrorReason::None.
    speech::SpeechError lastError() const { return m_lastError; }

    // Whether exportToFile is rendering now.
    bool isExporting() const { return m_exportVoice != nullptr || m_parallelExport != nullptr; }
    // Whether the last exportToFile ended by cancelExport().
    bool exportCancelled() const { return m_exportCancelled; }

public Q_SLOTS:
    // Stops the rendering under way; exportToFile then returns false.
    void cancelExport();

Q_SIGNALS:
    void stateChanged(ReadingState state);
    // The word at offset, length UTF-16 units into the text given to read()
    // (plus its textOffset), is being heard now.
    void wordSpoken(int offset, int length);
    // A command failed; the main window tells the user.
    void errorOccurred(speech::ErrorReason reason, const QString &message);
    // The rate was set to another value (-10 ... 10), from whichever control.
    void rateChanged(int rate);
    // During exportToFile: `done` of the text's `total` UTF-16 units are rendered.
    void exportProgress(int done, int total);

private:
    void setState(ReadingState state);
    void handOnNextPart();
    void dropParts();
    void followVoice(speech::State state);
    void fail(speech::ErrorReason reason, const QString &message);
    bool render(const QString &path, const QString &text, audiofile::AudioFormat otherwise);
    bool renderInWorkers(const QString &program, const QString &text);
    bool finishExport();

    std::unique_ptr<speech::Voice> m_voice;
    std::shared_ptr<audiofile::AudioFileStream> m_exportFile;
    ReadingState m_state = ReadingState::Idle;
    // Where the text being read starts in the text the window shows.
    int m_textOffset = 0;
    bool m_voicePaused = false; // pause() was the last word to the voice on holding
    // The rest of a text read in parts, while there is more of it.
    std::function<TextPart()> m_nextPart;
    QTimer m_partTimer;
    speech::SpeechError m_lastError;
    // The voice of the rendering under way. The export speaks with a voice of
    // its own, set like m_voice: the file holds exactly its text even while a
    // reading goes on, and neither waits for nor interrupts the other.
    std::unique_ptr<speech::Voice> m_exportVoice;
    bool m_exportCancelled = false;
    audiofile::AudioTags m_exportTags;
    QList<int> m_exportChapterOffsets;
    // Samples written where each of m_exportChapterOffsets begins, once rendered.
    QList<qint64> m_exportChapterSamples;
    // The rendering under way in worker processes, where the backend has them.
    std::unique_ptr<ParallelExport> m_parallelExport;
};
