// The real program's window while the sound server hangs, as the desktop sees it: the
// window manager's _NET_WM_PING is answered by the window's event loop, so the longest wait
// for an answer is how long the window stood still. The server is a private PulseAudio
// stopped with SIGSTOP before 朗读 (F5) is pressed; the peer is the same reading on a
// server that answers. Also how soon the user is told, as the message's window appears.
#include "BenchSupport.h"
#include "PrivateSoundServer.h"
#include "XDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

class Window
{
public:
    Window(bench::XDisplay &display, xcb_window_t client)
        : m_display(display)
        , m_client(client)
        , m_protocols(display.atom("WM_PROTOCOLS"))
        , m_ping(display.atom("_NET_WM_PING"))
    { }

    bool press(const char *key)
    {
        QProcess xdotool;
        xdotool.setProcessEnvironment(m_display.environment());
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                       QString::number(m_client), QStringLiteral("key"), QString::fromLatin1(key)});
        return xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
    }

    struct Watch
    {
        double longestPingMs = 0;
        double newWindowAfterMs = -1; // a window mapped while watching: the message
    };

    // Pings the window every 20 ms for `ms`; a ping never answered counts until the end.
    Watch watch(int ms)
    {
        xcb_connection_t *c = m_display.connection();
        m_display.drainEvents(0);
        Watch w;
        QElapsedTimer clock;
        clock.start();
        std::map<uint32_t, qint64> unanswered; // ping number → sent at, ns
        uint32_t next = 1;
        qint64 lastSent = -1;
        while (clock.elapsed() < ms) {
            if (lastSent < 0 || clock.nsecsElapsed() - lastSent >= 20'000'000) {
                xcb_client_message_event_t ping {};
                ping.response_type = XCB_CLIENT_MESSAGE;
                ping.format = 32;
                ping.window = m_client;
                ping.type = m_protocols;
                ping.data.data32[0] = m_ping;
                ping.data.data32[1] = next;
                ping.data.data32[2] = m_client;
                xcb_send_event(c, 0, m_client, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char *>(&ping));
                xcb_flush(c);
                lastSent = clock.nsecsElapsed();
                unanswered[next++] = lastSent;
            }
            xcb_generic_event_t *e = m_display.nextEvent(2);
            if (!e)
                continue;
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                const auto *m = reinterpret_cast<xcb_client_message_event_t *>(e);
                if (m->window == m_display.root() && m->data.data32[0] == m_ping) {
                    if (auto it = unanswered.find(m->data.data32[1]); it != unanswered.end()) {
                        w.longestPingMs = std::max(w.longestPingMs,
                                                   double(clock.nsecsElapsed() - it->second) / 1e6);
                        unanswered.erase(it);
                    }
                }
            } else if (type == XCB_MAP_NOTIFY && w.newWindowAfterMs < 0) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(e);
                if (map->event == m_display.root() && !map->override_redirect)
                    w.newWindowAfterMs = double(clock.elapsed());
            }
            std::free(e);
        }
        for (const auto &[number, sent] : unanswered)
            w.longestPingMs = std::max(w.longestPingMs, double(clock.nsecsElapsed() - sent) / 1e6);
        return w;
    }

private:
    bench::XDisplay &m_display;
    xcb_window_t m_client;
    xcb_atom_t m_protocols;
    xcb_atom_t m_ping;
};

int skip(const QString &reason)
{
    bench::reportSkipped("hung_server_window_longest_ping", reason);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const char *program : {"pulseaudio", "pactl", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromUtf8(program)).isEmpty())
            return skip(QStringLiteral("%1 is not installed").arg(QString::fromUtf8(program)));
    }
    bench::XDisplay display;
    if (const QString why = display.start(); !why.isEmpty())
        return skip(why);
    testsupport::PrivateSoundServer server;
    if (!server.start())
        return skip(QStringLiteral("a private PulseAudio did not start"));

    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("text.txt")));
    if (!text.open(QIODevice::WriteOnly)
        || text.write(bench::repeatedCorpusText(QStringLiteral("lunyu.utf8.txt"), 20000).toUtf8())
            < 0)
        return skip(QStringLiteral("the text could not be written"));
    text.close();

    QProcess reader;
    reader.setProcessEnvironment(display.environment()); // with the private server's address
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.setStandardOutputFile(QProcess::nullDevice());
    reader.start(QStringLiteral(TINGSHU_BUILD_DIR "/tingshu"), {text.fileName()});
    const auto end = qScopeGuard([&] {
        server.freeze(false);
        reader.kill();
        reader.waitForFinished(5000);
    });
    xcb_window_t client = 0;
    for (int i = 0; i < 400 && !client; ++i) {
        display.drainEvents(50);
        client = display.clientWindowOf(reader.processId());
    }
    if (!client)
        return skip(QStringLiteral("the reader's window did not come up"));
    Window window(display, client);
    window.watch(1500); // settled: the text laid out, the index loaded

    // The peer: a reading on a server that answers.
    if (!window.press("F5"))
        return skip(QStringLiteral("xdotool could not press F5"));
    const Window::Watch answering = window.watch(3000);
    window.press("Escape");
    window.watch(500);

    server.freeze(true);
    window.press("F5");
    const Window::Watch hung = window.watch(12000);
    server.freeze(false);

    if (hung.newWindowAfterMs < 0) {
        std::fprintf(stderr, "bench_hung_server_window: no message came within 12 s\n");
        return 1;
    }
    bench::report("hung_server_window_longest_ping", hung.longestPingMs, "ms");
    bench::report("hung_server_window_ping_vs_answering_server",
                  hung.longestPingMs / std::max(answering.longestPingMs, 1.0), "x");
    bench::report("hung_server_window_message_after", hung.newWindowAfterMs, "ms");
    return 0;
}
