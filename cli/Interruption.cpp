/*
 * Carries process signals from a signal handler into the Qt event loop. onSignal records the first
 * signal in g_caught and writes a byte to a pipe; a QSocketNotifier on the other end emits
 * interrupted once, while signalNumber reads g_caught directly. Pipe and handlers are shared by
 * the whole process, so only one Interruption may live at a time.
 */
#include "Interruption.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

namespace {

// The handler may only write into a pipe; the event loop reads the other end.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_saved[std::size(kSignals)];
volatile std::sig_atomic_t g_caught = 0;

void onSignal(int number)
{
    if (g_caught == 0)
        g_caught = number;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

Interruption::Interruption(QObject *parent)
    : QObject(parent)
{
    // Without a pipe no handler is installed, and the signals keep the effect they had.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        // Read until empty so that the notifier does not fire again for old bytes; the pipe is
        // non-blocking, so the last read fails instead of waiting.
        while (::read(g_pipe[0], &byte, 1) == 1) {
            if (!m_announced) {
                m_announced = true;
                Q_EMIT interrupted(byte);
            }
        }
    });
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_saved[i]);
}

int Interruption::signalNumber() const
{
    return g_caught;
}

Interruption::~Interruption()
{
    if (g_pipe[0] < 0)
        return;
    // The old handlers come back before the pipe closes, so onSignal cannot write to a closed
    // descriptor.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_saved[i], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

} // namespace cli
