/*
 * Brings up a private virtual X server with a window manager, and finds the windows of programs
 * run on it. start() must succeed before events, atoms or windows are asked for, since these all
 * use the one xcb connection it opens. Programs join the display through environment(), which
 * carries the name start() chose. Events reach nextEvent() because start() ends by selecting them
 * on the root window.
 */
#include "XDisplay.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

XDisplay::~XDisplay()
{
    // The connection closes while its server still runs; then the window manager goes before the
    // server it depends on.
    m_connection.reset();
    for (QProcess *p : {&m_windowManager, &m_server}) {
        p->kill();
        p->waitForFinished(2000);
    }
}

QString XDisplay::start()
{
    for (const char *program : {"Xvfb", "openbox"}) {
        if (QStandardPaths::findExecutable(QString::fromUtf8(program)).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/setup-deps.sh installs it)")
                .arg(QString::fromUtf8(program));
    }
    // Takes the first number from 90 to 159 with neither a socket nor a lock file, so that a
    // running display is not disturbed.
    for (int n = 90; n < 160 && m_name.isEmpty(); ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            m_name = QStringLiteral(":%1").arg(n);
    }
    m_server.start(QStringLiteral("Xvfb"),
                   {m_name, QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    if (!m_server.waitForStarted(5000))
        return QStringLiteral("Xvfb did not start");
    // A started process may not be listening yet, so connecting is retried for about 5 seconds
    // (200 times 25 ms). xcb_connect returns an object even on failure, which is why the error is
    // checked separately and the failed object released before the next try.
    for (int i = 0; i < 200 && !m_connection; ++i) {
        m_connection.reset(xcb_connect(m_name.toLatin1().constData(), nullptr));
        if (xcb_connection_has_error(m_connection.get())) {
            m_connection.reset();
            QThread::msleep(25);
        }
    }
    if (!m_connection)
        return QStringLiteral("Xvfb on %1 took no connection").arg(m_name);
    xcb_connection_t *c = m_connection.get();
    m_root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(5000))
        return QStringLiteral("openbox did not start");
    // Running once it holds the redirection of the root's children.
    for (int i = 0; i < 200; ++i) {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        // X lets only one client at a time select substructure redirection on a window. An error
        // here therefore means that the window manager already holds it, and is the success case.
        xcb_generic_error_t *error = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, m_root, XCB_CW_EVENT_MASK, &mask));
        if (error) {
            std::free(error);
            // Structure too: a window answers the window manager's ping with an event sent
            // to the root for those who watch its structure.
            const uint32_t watch =
                XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &watch);
            xcb_flush(c);
            return {};
        }
        // The request succeeded, so this connection now holds the redirection itself. It must give
        // it up, and flush before sleeping, or openbox would be refused when it asks.
        const uint32_t none = 0;
        xcb_change_window_attributes(c, m_root, XCB_CW_EVENT_MASK, &none);
        xcb_flush(c);
        QThread::msleep(25);
    }
    return QStringLiteral("openbox did not take the display");
}

QProcessEnvironment XDisplay::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

xcb_generic_event_t *XDisplay::nextEvent(int ms)
{
    // xcb may have read events into its own queue along with an earlier reply; waiting on the
    // socket first would miss those.
    xcb_connection_t *c = m_connection.get();
    if (xcb_generic_event_t *e = xcb_poll_for_event(c))
        return e;
    pollfd fd {xcb_get_file_descriptor(c), POLLIN, 0};
    if (::poll(&fd, 1, ms) <= 0)
        return nullptr;
    return xcb_poll_for_event(c);
}

void XDisplay::drainEvents(int quietMs)
{
    // The quiet time starts again after each event, so a steady stream of events keeps this
    // running.
    while (xcb_generic_event_t *e = nextEvent(quietMs))
        std::free(e);
}

xcb_atom_t XDisplay::atom(const char *name)
{
    xcb_connection_t *c = m_connection.get();
    // The 0 has the server create the atom if it does not exist yet, so XCB_ATOM_NONE comes back
    // only when the request fails.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

namespace {

// A property's 32-bit items.
std::vector<uint32_t> cardinals(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property)
{
    std::vector<uint32_t> items;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    // A property that is not set has format 0 and gives an empty list. The value's length is in
    // bytes: 12 bytes make 3 items.
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        items.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return items;
}

} // namespace

xcb_window_t XDisplay::clientWindowOf(qint64 pid)
{
    xcb_connection_t *c = m_connection.get();
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    // Each window costs a round trip to the server. The first match in the list wins, and windows
    // without a process id are passed over.
    for (const uint32_t window : cardinals(c, m_root, atom("_NET_CLIENT_LIST"))) {
        const std::vector<uint32_t> owner = cardinals(c, window, pidAtom);
        if (!owner.empty() && owner.front() == uint32_t(pid))
            return window;
    }
    return 0;
}

} // namespace bench
