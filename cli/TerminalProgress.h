#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>

namespace cli {

// The progress of a long export on the terminal: a bar that redraws itself,
// with the per cent done, the time left and the chapter being rendered, when
// the stream is a terminal; otherwise (a log, a pipe) plain lines, one when a
// chapter starts and one every tenth of the way.
class TerminalProgress
{
    Q_DECLARE_TR_FUNCTIONS(TerminalProgress)

public:
    explicit TerminalProgress(std::FILE *stream);

    // Rendering the file (one of `files`, counting from 1) for the chapter named `title`.
    void startFile(int number, int files, const QString &fileName, const QString &title);
    // `done` of `total` units of the whole job.
    void progress(qint64 done, qint64 total);
    // The job is over: the bar's line is closed.
    void finish();

    bool isTerminal() const { return m_terminal; }

private:
    void draw(qint64 done, qint64 total);
    QString timeLeft(qint64 done, qint64 total) const;
    void write(const QString &text);

    std::FILE *m_stream;
    bool m_terminal = false;
    QElapsedTimer m_clock;
    QString m_title;
    int m_lastTenth = -1;
    qint64 m_lastDrawn = -1; // ms on m_clock
    bool m_lineOpen = false;
};

} // namespace cli
