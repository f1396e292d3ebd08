#pragma once

#include "MediaPlayer.h"

#include <functional>

class ChapterNavigator;
class ListeningCommands;
class ReadingController;
class StatusLine;

namespace ui {
class TextArea;
}

// The reader as the desktop's media controls see it: the text is the track
// (titled by its file's name, or by its first line when pasted), the chapter
// being read its album, its length and the place reached told at the pace
// the status line measures. Play goes on from the kept place or the caret as
// 从这里朗读 does, Pause and Stop do what 暂停 and 停止 do, Next and Previous
// move the reading by a sentence.
class ReaderMediaPlayer : public desktop::MediaPlayer
{
    Q_OBJECT

public:
    // What it needs of the window: its parts, and its commands as the
    // window's buttons and keys give them.
    struct Window
    {
        ReadingController &reading;
        ui::TextArea &text;
        StatusLine &statusLine;
        ChapterNavigator &chapters;
        ListeningCommands &listening;
        std::function<void()> readFromHere;
        std::function<void()> togglePause;
        std::function<void()> stop;
        std::function<void()> raise;
        // A picture of the program for the sound menu (a file: URL); may be empty.
        QString artUrl;
    };

    // Characters a second at the normal speed, until a reading's own pace is
    // heard: 论语 read by espeak-ng's Mandarin voice.
    static constexpr double kNominalUnitsPerSecond = 4.3;

    explicit ReaderMediaPlayer(Window window, QObject *parent = nullptr);

    Status status() const override;
    Track track() const override;
    qint64 positionUs() const override;
    double rate() const override;
    double minimumRate() const override;
    double maximumRate() const override;
    void setRate(double factor) override;
    double volume() const override;
    void setVolume(double volume) override;
    bool canPlay() const override;
    bool canPause() const override;
    bool canGoNext() const override;
    bool canGoPrevious() const override;
    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void raise() override;

public Q_SLOTS:
    // The text in the window is now the file at path.
    void fileOpened(const QString &path);

private:
    double usPerUnit() const;
    // Updates what changes as the reading goes on, and tells when it did.
    void wordHeard(int offset);

    Window m_window;
    int m_serial = 1;
    QString m_fileName;
    int m_chapter = -1;
    // The length last told: it follows the pace only when it moved by a tenth,
    // lest every word announce a new track length.
    qint64 m_lengthUs = 0;
};
