#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <xcb/xcb.h>

#include <memory>

namespace bench {

// An X display of the benchmark's own (Xvfb) with a window manager (openbox) on it, and a
// connection that watches the root window's children, as a desktop shows the programs
// the benchmarks start.
class XDisplay
{
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    // Empty when the display came up; otherwise why it did not (a program missing, ...).
    QString start();

    QString name() const { return m_name; }
    xcb_connection_t *connection() const { return m_connection.get(); }
    xcb_window_t root() const { return m_root; }
    // The environment a program started on this display gets.
    QProcessEnvironment environment() const;

    // The next event within `ms`, to be freed by the caller; nullptr on time-out.
    xcb_generic_event_t *nextEvent(int ms);
    // Drops events until none comes for `quietMs`.
    void drainEvents(int quietMs);
    // The managed window of the process `pid` (from the window manager's client list and the
    // windows' _NET_WM_PID); 0 when it has none.
    xcb_window_t clientWindowOf(qint64 pid);
    xcb_atom_t atom(const char *name);

private:
    struct Close
    {
        void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
    };
    QProcess m_server;
    QProcess m_windowManager;
    QString m_name;
    std::unique_ptr<xcb_connection_t, Close> m_connection;
    xcb_window_t m_root = 0;
};

} // namespace bench
