#pragma once

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class ReadingController;

// The reader in the desktop's tray, for listening with the window closed: with
// the setting 关闭窗口后继续在托盘朗读 on (off unless chosen), the close box
// hides the window while a reading goes on, and the tray's icon offers 朗读,
// 暂停, 停止 and the sleep timer, and the window again. Every command stays in
// the window too: the tray is never the only way to one. On a desktop without
// a tray the setting cannot be chosen, and the close box closes.
class ReadingTray : public QObject
{
    Q_OBJECT

public:
    // What the tray needs of the window: the window, its reading, its commands
    // as its buttons give them, and the sleep timer's menu.
    struct Window
    {
        QWidget &window;
        ReadingController &reading;
        std::function<void()> read;
        std::function<void()> togglePause;
        std::function<void()> stop;
        QMenu *sleepTimer = nullptr;
    };
    using TrayAvailable = std::function<bool()>;

    // `setting` is the setting's checkable action (the tray makes it so), `on`
    // the kept setting; `available` tells whether the desktop has a tray.
    ReadingTray(Window window, QAction &setting, bool on, TrayAvailable available,
                QObject *parent = nullptr);
    ~ReadingTray() override;

    // The setting, a checkable action for a menu.
    QAction *setting() const { return m_setting; }
    bool isOn() const;
    // The icon while the setting is on and the desktop has a tray; nullptr otherwise.
    QSystemTrayIcon *icon() const { return m_icon; }
    QMenu *menu() const { return m_menu; }

public Q_SLOTS:
    void setOn(bool on);
    // Closes the window for good (退出), whatever the setting.
    void quit();
    // Shows the window again, in front.
    void showWindow();

Q_SIGNALS:
    void toggled(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showState();

    Window m_window;
    TrayAvailable m_available;
    QAction *m_setting = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_read = nullptr;
    QAction *m_pause = nullptr;
    QAction *m_stop = nullptr;
    QSystemTrayIcon *m_icon = nullptr;
    bool m_quitting = false;
};
