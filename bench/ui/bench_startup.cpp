// startup_ratio: from starting the program to its main window mapped on an X
// display with a window manager, over the same for pixeltool, a small Qt 6
// program from Debian, started alternately in the same run; goal 1.5. The
// display (Xvfb) and the window manager (openbox) are started here; the time
// ends when the window manager maps the window's frame, as the X server
// reports it. Each side's median is reported beside the ratio.
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct XcbClose
{
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, XcbClose>;

// Waits for the next event for at most `ms`; nullptr on time-out.
xcb_generic_event_t *nextEvent(xcb_connection_t *c, int ms)
{
    if (xcb_generic_event_t *e = xcb_poll_for_event(c))
        return e;
    pollfd fd {xcb_get_file_descriptor(c), POLLIN, 0};
    if (::poll(&fd, 1, ms) <= 0)
        return nullptr;
    return xcb_poll_for_event(c);
}

void drainEvents(xcb_connection_t *c, int quietMs)
{
    while (xcb_generic_event_t *e = nextEvent(c, quietMs))
        std::free(e);
}

// The display Xvfb was started on, ready to take a connection.
struct Display
{
    QProcess server;
    QProcess windowManager;
    QString name;
    Connection connection;
    xcb_window_t root = 0;

    bool start()
    {
        // Xvfb takes the first free display itself, passing over the locks left by a server
        // that was killed, and names it on the descriptor once it takes connections.
        server.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                      QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server.waitForStarted(5000))
            return false;
        while (!server.canReadLine() && server.waitForReadyRead(10000)) { }
        const QByteArray number = server.readLine().trimmed();
        if (number.isEmpty())
            return false;
        name = u':' + QString::fromLatin1(number);
        connection.reset(xcb_connect(name.toLatin1().constData(), nullptr));
        if (xcb_connection_has_error(connection.get()))
            return false;
        root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        windowManager.setProcessEnvironment(env);
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!windowManager.waitForStarted(5000))
            return false;
        // Running once it holds the redirection of the root's children.
        for (int i = 0; i < 200; ++i) {
            const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
            xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(
                connection.get(), root, XCB_CW_EVENT_MASK, &mask);
            xcb_generic_error_t *error = xcb_request_check(connection.get(), cookie);
            if (error) {
                std::free(error);
                const uint32_t watch = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
                xcb_change_window_attributes(connection.get(), root, XCB_CW_EVENT_MASK, &watch);
                xcb_flush(connection.get());
                return true;
            }
            const uint32_t none = 0;
            xcb_change_window_attributes(connection.get(), root, XCB_CW_EVENT_MASK, &none);
            xcb_flush(connection.get());
            QThread::msleep(25);
        }
        return false;
    }

    ~Display()
    {
        connection.reset();
        // Asked to end, not killed: a killed Xvfb leaves its socket and lock behind.
        for (QProcess *process : {&windowManager, &server}) {
            process->terminate();
            if (!process->waitForFinished(2000)) {
                process->kill();
                process->waitForFinished(2000);
            }
        }
    }

    // Milliseconds from starting the program to its first top-level window
    // mapped; -1 when none came within 30 s.
    double timeToWindow(const QString &program)
    {
        xcb_connection_t *c = connection.get();
        drainEvents(c, 50);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setStandardOutputFile(QProcess::nullDevice());
        bench::Stopwatch watch;
        child.start(program, {});
        double mapped = -1;
        while (mapped < 0 && watch.elapsedMs() < 30000) {
            xcb_generic_event_t *e = nextEvent(c, 100);
            if (!e)
                continue;
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(e);
                if (map->event == root && !map->override_redirect)
                    mapped = watch.elapsedMs();
            }
            std::free(e);
        }
        child.terminate();
        if (!child.waitForFinished(5000)) {
            child.kill();
            child.waitForFinished(2000);
        }
        drainEvents(c, 100);
        return mapped;
    }
};

QString pixeltool()
{
    const QString inQtBin = QStringLiteral("/usr/lib/qt6/bin/pixeltool");
    return QFileInfo::exists(inQtBin) ? inQtBin
                                      : QStandardPaths::findExecutable(QStringLiteral("pixeltool"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString program = QStringLiteral(TINGSHU_BUILD_DIR "/tingshu");
    const QString peer = pixeltool();
    if (peer.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        std::fprintf(stderr,
                     "bench_startup: needs Xvfb, openbox and pixeltool "
                     "(scripts/setup-deps.sh installs them)\n");
        return 1;
    }
    Display display;
    if (!display.start()) {
        std::fprintf(stderr, "bench_startup: Xvfb with openbox did not come up\n");
        return 1;
    }
    std::vector<double> ours, theirs;
    for (int i = 0; i < 7; ++i) {
        // Alternated, so that a busy moment of the machine falls on both.
        const double a = display.timeToWindow(program);
        const double b = display.timeToWindow(peer);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "bench_startup: a window did not come up\n");
            return 1;
        }
        ours.push_back(a);
        theirs.push_back(b);
    }
    const double oursMs = bench::median(ours);
    const double theirsMs = bench::median(theirs);
    bench::report("startup_to_window", oursMs, "ms");
    bench::report("startup_to_window_pixeltool", theirsMs, "ms");
    bench::report("startup_ratio", oursMs / theirsMs, "x");
    return 0;
}
