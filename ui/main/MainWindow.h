#pragma once

#include "ReadingController.h"

#include <QWidget>

#include <memory>

class AudioExportCommand;
class ChapterCommands;
class ChapterListDialog;
class ChapterNavigator;
class ExportNotifications;
class DictionaryCommands;
class KeptSettings;
class ListeningCommands;
class ReaderMediaPlayer;
class ReadingChapter;
class ReadingTray;
class ReaderCommands;
class SettingsDialog;
class SleepTimer;
class SpokenWordFollower;
class StatusLine;
class TextFileCommands;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ui {
class TextArea;
class Skin;
} // namespace ui

// The main window: the text to be read and the row of command buttons. It
// builds the reader's parts, each given only what it uses, and connects the
// commands (ReaderCommands) to what they do. Its controls are its own; tools
// and tests find them by their object names (readButton, textArea, ...).
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The commands every front end triggers: the buttons, keys and menus here,
    // and whatever is added beside the window.
    ReaderCommands &commands() { return *m_commands; }
    ReadingController &reading() { return *m_reading; }
    SpokenWordFollower &follower() { return *m_follower; }
    // The chapters of the text as it stands.
    ChapterNavigator &chapters();
    // The chapter list, once it has been shown; nullptr before.
    ChapterListDialog *chapterListDialog() const;
    KeptSettings &kept() { return *m_kept; }
    DictionaryCommands &dictionary() { return *m_dictionary; }
    SleepTimer &sleepTimer() { return *m_sleepTimer; }
    ListeningCommands &listening() { return *m_listening; }
    // The reader as the desktop's media keys and sound menu see it.
    ReaderMediaPlayer &mediaPlayer() { return *m_mediaPlayer; }
    ExportNotifications &exportNotifications() { return *m_notifications; }
    ReadingTray &tray() { return *m_tray; }

public Q_SLOTS:
    // Opens files handed over from outside: the command line, a drop.
    void openFiles(const QStringList &paths);

private:
    void makeControls();
    void makeParts();
    void connectCommands();
    void showReadingState(ReadingState state);
    void layOutControls();
    void fitToScreen(QSize designed);
    void setDesignTabOrder();
    void showSpeechError(const QString &message);

    void read();
    // Reads the selection, or from the caret to the end.
    void readFromHere();
    // Reads from the offset into the text to its end.
    void readFrom(int offset);
    // Reads the text area's text from the offset: `length` units of it, or
    // to its end.
    void startReading(int offset, int length = -1);
    // The reader on the desktop: media keys, notifications, the tray.
    void joinDesktop();
    void stop();
    void togglePause();
    void reset();
    void openSettings();

    std::unique_ptr<ReadingController> m_reading;
    ReaderCommands *m_commands = nullptr;

    QPushButton *m_exportAudioButton = nullptr; // 转WAV
    QPushButton *m_pauseButton = nullptr; // 暂停 / 恢复
    QPushButton *m_stopButton = nullptr; // 停止
    QPushButton *m_readButton = nullptr; // 朗读
    QWidget *m_textPanel = nullptr;
    ui::TextArea *m_textArea = nullptr;
    QGroupBox *m_textFrame = nullptr;
    QLabel *m_statusLabel = nullptr;
    QPushButton *m_settingsButton = nullptr;
    ui::Skin *m_skin = nullptr;
    QPushButton *m_importButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_resetButton = nullptr; // 重置清空
    QPushButton *m_exitButton = nullptr;

    StatusLine *m_statusLine = nullptr; // what m_statusLabel says
    SpokenWordFollower *m_follower = nullptr;
    ChapterCommands *m_chapterCommands = nullptr;
    ReadingChapter *m_readingChapter = nullptr; // the chapter the status line names
    TextFileCommands *m_textFiles = nullptr;
    AudioExportCommand *m_audioExport = nullptr;
    KeptSettings *m_kept = nullptr;
    DictionaryCommands *m_dictionary = nullptr;
    SleepTimer *m_sleepTimer = nullptr;
    ListeningCommands *m_listening = nullptr;
    ReaderMediaPlayer *m_mediaPlayer = nullptr;
    ExportNotifications *m_notifications = nullptr;
    ReadingTray *m_tray = nullptr;
    std::unique_ptr<SettingsDialog> m_settingsDialog;
};
