#pragma once

#include <QObject>

class QSocketNotifier;

namespace cli {

// Turns Ctrl+C (SIGINT), SIGTERM and SIGHUP into a signal of the event loop,
// so that an export they end is cancelled and cleans up after itself rather
// than dying with a half-written file. While one lives, those signals do not
// end the process on their own.
class Interruption : public QObject
{
    Q_OBJECT

public:
    explicit Interruption(QObject *parent = nullptr);
    ~Interruption() override; // the signals' old handlers come back

    // The signal that came, 0 while none has; known at once, before the
    // event loop has seen it (the render workers, in the terminal's process
    // group, get Ctrl+C too, and their end may be reported first).
    int signalNumber() const;

Q_SIGNALS:
    void interrupted(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
    bool m_announced = false;
};

} // namespace cli
