#include "ReadingTray.h"

#include "Application.h"
#include "ReadingController.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

ReadingTray::ReadingTray(Window window, QAction &setting, bool on, TrayAvailable available,
                         QObject *parent)
    : QObject(parent)
    , m_window(std::move(window))
    , m_available(std::move(available))
    , m_setting(&setting)
{
    m_setting->setCheckable(true);
    m_setting->setChecked(on);
    connect(m_setting, &QAction::toggled, this, &ReadingTray::setOn);

    // Not a child of the window: the window's children are its designed controls.
    m_menu = new QMenu();
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    m_read = m_menu->addAction(tr("朗读"), this, [this] { m_window.read(); });
    m_pause = m_menu->addAction(tr("暂停"), this, [this] { m_window.togglePause(); });
    m_stop = m_menu->addAction(tr("停止"), this, [this] { m_window.stop(); });
    if (m_window.sleepTimer) {
        m_menu->addSeparator();
        m_menu->addMenu(m_window.sleepTimer);
    }
    m_menu->addSeparator();
    m_menu->addAction(tr("显示窗口"), this, &ReadingTray::showWindow);
    m_menu->addAction(tr("退出"), this, &ReadingTray::quit);
    connect(&m_window.reading, &ReadingController::stateChanged, this, &ReadingTray::showState);
    showState();

    m_window.window.installEventFilter(this);
    setOn(on);
}

ReadingTray::~ReadingTray()
{
    delete m_icon;
    delete m_menu;
}

bool ReadingTray::isOn() const
{
    return m_setting->isChecked();
}

void ReadingTray::setOn(bool on)
{
    const bool available = m_available();
    m_setting->setEnabled(available || on);
    m_setting->setToolTip(available ? QString() : tr("这个桌面没有托盘"));
    m_setting->setChecked(on);
    if (on && available && !m_icon) {
        m_icon = new QSystemTrayIcon(ui::programIcon());
        m_icon->setToolTip(tr("岚竹听书"));
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger)
                        showWindow();
                });
        m_icon->show();
    } else if (!on && m_icon) {
        delete std::exchange(m_icon, nullptr);
        // Without the tray, a hidden window would leave no way back to it.
        showWindow();
    }
    Q_EMIT toggled(on);
}

void ReadingTray::showState()
{
    const ReadingState state = m_window.reading.state();
    m_pause->setEnabled(state != ReadingState::Idle);
    m_stop->setEnabled(state != ReadingState::Idle);
    m_pause->setText(state == ReadingState::Paused ? tr("恢复") : tr("暂停"));
}

void ReadingTray::showWindow()
{
    QWidget &window = m_window.window;
    if (!window.isVisible() && !m_quitting) {
        window.showNormal();
        QApplication::setQuitOnLastWindowClosed(true);
    }
    window.raise();
    window.activateWindow();
}

void ReadingTray::quit()
{
    const bool inTray = !m_window.window.isVisible();
    m_quitting = true;
    QApplication::setQuitOnLastWindowClosed(true);
    if (!m_window.window.close()) {
        m_quitting = false; // it asked, and was told to stay
        return;
    }
    // A visible window that closes ends the program as it always did; one
    // hidden in the tray is no last window to close.
    if (inTray)
        QApplication::quit();
}

bool ReadingTray::eventFilter(QObject *watched, QEvent *event)
{
    // A window shown again after 退出 closed it is the user's to close as set.
    if (watched == &m_window.window && event->type() == QEvent::Show)
        m_quitting = false;
    if (watched == &m_window.window && event->type() == QEvent::Close && !m_quitting && m_icon
        && m_window.reading.state() != ReadingState::Idle) {
        // The reading goes on with the window out of the way; the program
        // ends from the tray's 退出 or once the window is back and closed.
        event->ignore();
        QApplication::setQuitOnLastWindowClosed(false);
        m_window.window.hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
