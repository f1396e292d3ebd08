#pragma once

#include "ReadingController.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;

// The line under the text: what the program is doing. While reading, the
// share of the text read and the time left at the speed heard so far; while
// a WAV export runs, how far it is; otherwise the welcome text.
//
// It owns no widget: it writes into the window's status label, eliding what
// does not fit (the whole line is the label's tool tip).
class StatusLine : public QObject
{
    Q_OBJECT

public:
    // Milliseconds on a steady clock; tests give their own.
    using Clock = std::function<qint64()>;

    explicit StatusLine(QLabel *label, QObject *parent = nullptr);

    // "<<<  欢迎使用岚竹听书2.0 ......", shown when nothing goes on.
    static QString welcomeText();
    // The whole line as it stands (the label may show it elided).
    QString text() const { return m_text; }

    // An extra part for what the window adds to the reading (the chapter, a
    // sleep timer, "resumed at ..."): shown after the reading's or the
    // export's part, or after the welcome text when idle. An empty string
    // removes it; with no extra the idle line is exactly the welcome text.
    void setExtra(const QString &extra);
    QString extra() const { return m_extra; }

    void setClock(Clock clock);

public Q_SLOTS:
    // A reading of a text this long (UTF-16 units) starts now.
    void startReading(qsizetype textLength);
    void setReadingState(ReadingState state);
    // The word at offset, length into the text being read is heard now.
    void wordSpoken(int offset, int length);

    void startExport();
    void exportProgress(int done, int total);
    void finishExport();

private:
    struct Sample
    {
        qint64 time;
        qsizetype position;
    };

    void show();
    QString readingPart() const;
    // Seconds left at the speed of the last while, or -1 while too little is heard.
    qint64 secondsLeft() const;
    void elide();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLabel *m_label;
    Clock m_clock;
    QElapsedTimer m_steady;
    QString m_text;
    QString m_extra;

    ReadingState m_state = ReadingState::Idle;
    qsizetype m_length = 0;
    qsizetype m_position = 0;
    // Where the reading was when, over the last while: the speed is measured
    // over the recent past, so that a new rate shows soon.
    QList<Sample> m_samples;
    qint64 m_pausedAt = -1;

    bool m_exporting = false;
    int m_exportPercent = 0;
};
