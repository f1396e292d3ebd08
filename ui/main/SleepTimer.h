#pragma once

#include "ReadingController.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

class ChapterNavigator;
class QActionGroup;
class QMenu;
class StatusLine;

// Stops the reading later, for listening in bed: at the end of the chapter
// being read, or after 15, 30 or 60 minutes. The status line shows it while
// it is set, and that it stopped the reading until the next one starts.
// Chosen from the text area's context menu. When it is up, it asks for the
// reading to stop (stopRequested), as the Stop command stops it.
class SleepTimer : public QObject
{
    Q_OBJECT

public:
    enum class Mode { Off, EndOfChapter, Minutes15, Minutes30, Minutes60 };
    Q_ENUM(Mode)

    static inline const QString kStopped = QStringLiteral("定时已到，朗读已停止");

    SleepTimer(ReadingController &reading, StatusLine &statusLine, ChapterNavigator &chapters,
               QObject *parent = nullptr);
    ~SleepTimer() override;

    Mode mode() const { return m_mode; }
    // The status line's notice while set.
    QString statusText() const;
    // The menu of choices ("定时停止"), owned by the timer.
    QMenu *menu() const { return m_menu.get(); }
    // How long a minute lasts; tests make it short.
    void setMinuteLength(std::chrono::milliseconds minute) { m_minute = minute; }

public Q_SLOTS:
    void set(SleepTimer::Mode mode);

Q_SIGNALS:
    // The time is up while a text is being read: it is to stop now.
    void stopRequested();

private:
    void wordHeard(int offset);
    void expire();
    void showStatus();

    ReadingController &m_reading;
    StatusLine &m_statusLine;
    ChapterNavigator &m_chapters;
    Mode m_mode = Mode::Off;
    std::chrono::milliseconds m_minute = std::chrono::minutes(1);
    QTimer m_deadline;
    QTimer m_tick; // refreshes the minutes left in the status line
    // Where the chapter being read ends; -1 until a word of the reading is heard.
    int m_chapterEnd = -1;
    // A menu with no parent widget: it pops up wherever it is shown from.
    std::unique_ptr<QMenu> m_menu;
    QActionGroup *m_choices = nullptr;
};
