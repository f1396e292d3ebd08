#pragma once

#include "ReadingController.h"

#include <QWidget>

#include <memory>

class ChapterCommands;
class ChapterListDialog;
class ChapterNavigator;
class ExportNotifications;
class KeptSettings;
class ListeningCommands;
class ReaderMediaPlayer;
class ReadingTray;
class SettingsDialog;
class SleepTimer;
class SpokenWordFollower;
class QGroupBox;
class QLabel;
class QPushButton;
class StatusLine;

namespace ui {
class StandardDialog;
class TextArea;
class Skin;
} // namespace ui

// The main window: the text to be read and the row of command buttons.
// Controls are public, as the window's design makes them, so that the
// settings dialog and the command classes reach them.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The window's reading, created on first use (by setUp).
    ReadingController &reading();
    SpokenWordFollower &follower() { return *m_follower; }
    ChapterNavigator &chapters();
    // The chapter list, once it has been shown; nullptr before.
    ChapterListDialog *chapterListDialog() const;
    KeptSettings &kept() { return *m_kept; }
    SleepTimer &sleepTimer() { return *m_sleepTimer; }
    ListeningCommands &listening() { return *m_listening; }
    // The reader as the desktop's media keys and sound menu see it.
    ReaderMediaPlayer &mediaPlayer() { return *m_mediaPlayer; }
    ExportNotifications &exportNotifications() { return *m_notifications; }
    ReadingTray &tray() { return *m_tray; }

    ui::StandardDialog *audioSaveDialog = nullptr;
    QPushButton *exportAudioButton = nullptr; // 转WAV
    QPushButton *pauseButton = nullptr; // 暂停 / 恢复
    QPushButton *stopButton = nullptr; // 停止
    QPushButton *readButton = nullptr; // 朗读
    QWidget *textPanel = nullptr;
    ui::TextArea *textArea = nullptr;
    QGroupBox *textFrame = nullptr;
    QLabel *statusLabel = nullptr;
    StatusLine *statusLine = nullptr; // what statusLabel says
    ui::StandardDialog *textSaveDialog = nullptr;
    ui::StandardDialog *textOpenDialog = nullptr;
    QPushButton *settingsButton = nullptr;
    ui::Skin *skin = nullptr;
    QPushButton *importButton = nullptr;
    QPushButton *exportButton = nullptr;
    QPushButton *resetButton = nullptr; // 重置清空
    QPushButton *exitButton = nullptr;

public Q_SLOTS:
    void setUp();
    void read();
    void stop();
    void togglePause();
    void reset();
    void quit();
    void openSettings();
    void importText();
    void exportText();
    void exportAudio();
    // Opens files handed over from outside: the command line, a drop.
    void openFiles(const QStringList &paths);
    // Reads the selection, or from the caret to the end.
    void readFromHere();
    // Reads from the offset into the text to its end.
    void readFrom(int offset);
    void followSpokenWord();
    void showChapters();
    void previousChapter();
    void nextChapter();

Q_SIGNALS:
    // A text file was loaded into the text area (its path as given, and the
    // digest of its text, ReadingPlaces::digest).
    void textFileOpened(const QString &path, const QByteArray &textDigest);
    // An audio export to path ended (not cancelled); message is what the user is told.
    void audioExportFinished(const QString &path, bool saved, const QString &message);

private:
    void showReadingState(ReadingState state);
    void layOutControls();
    void fitToScreen(QSize designed);
    void setDesignTabOrder();
    void showSpeechError(const QString &message);
    void startReading(const QString &text, int offset);
    void joinDesktop();

    std::unique_ptr<ReadingController> m_reading;
    std::unique_ptr<SettingsDialog> m_settingsDialog;
    SpokenWordFollower *m_follower = nullptr;
    ChapterCommands *m_chapterCommands = nullptr;
    KeptSettings *m_kept = nullptr;
    SleepTimer *m_sleepTimer = nullptr;
    ListeningCommands *m_listening = nullptr;
    ReaderMediaPlayer *m_mediaPlayer = nullptr;
    ExportNotifications *m_notifications = nullptr;
    ReadingTray *m_tray = nullptr;
};
