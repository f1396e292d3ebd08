// startup_ratio: from starting the program to its main window mapped on an X
// display with a window manager, over the same for pixeltool, a small Qt 6
// program from Debian, started alternately in the same run; goal 1.5. The
// display (Xvfb) and the window manager (openbox) are started here; the time
// ends when the window manager maps the window's frame, as the X server
// reports it. Each side's median is reported beside the ratio.
#include "BenchSupport.h"
#include "XDisplay.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Milliseconds from starting the program to its first top-level window mapped on the
// display; -1 when none came within 30 s.
double timeToWindow(bench::XDisplay &display, const QString &program)
{
    display.drainEvents(50);
    QProcess child;
    child.setProcessEnvironment(display.environment());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    bench::Stopwatch watch;
    child.start(program, {});
    double mapped = -1;
    while (mapped < 0 && watch.elapsedMs() < 30000) {
        xcb_generic_event_t *e = display.nextEvent(100);
        if (!e)
            continue;
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(e);
            if (map->event == display.root() && !map->override_redirect)
                mapped = watch.elapsedMs();
        }
        std::free(e);
    }
    child.terminate();
    if (!child.waitForFinished(5000)) {
        child.kill();
        child.waitForFinished(2000);
    }
    display.drainEvents(100);
    return mapped;
}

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
    if (peer.isEmpty()) {
        std::fprintf(stderr,
                     "bench_startup: needs pixeltool (scripts/setup-deps.sh installs it)\n");
        return 1;
    }
    bench::XDisplay display;
    if (const QString failure = display.start(); !failure.isEmpty()) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(failure));
        return 1;
    }
    std::vector<double> ours, theirs;
    for (int i = 0; i < 7; ++i) {
        // Alternated, so that a busy moment of the machine falls on both.
        const double a = timeToWindow(display, program);
        const double b = timeToWindow(display, peer);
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
