#pragma once

#include "ReadingController.h"
#include "ReadingPace.h"

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;

// The line under the text: what the program is doing. While reading, the
// share of the text read and the time left at the speed heard so far; while
// an audio export runs, how far it is; then the notices the window's parts give
// it (a sleep timer, a place restored...). With nothing going on and no
// notice, the welcome text.
//
// It owns no widget, but it is the only writer of the window's status label:
// a part that wrote there itself would be overwritten by the next word heard.
// It elides what does not fit (the whole line is the label's tool tip), and
// tells of a click on the label.
class StatusLine : public QObject
{
    Q_OBJECT

public:
    // Milliseconds on a steady clock; tests give their own.
    using Clock = std::function<qint64()>;

    // The kinds of notice, in the order they stand on the line: what asks the
    // user to do something now first, so that eliding cuts the lasting state.
    enum class Notice {
        NotFollowing, // the user scrolled away from the spoken word
        Place, // a reopened file's kept place was restored
        SleepTimer, // a sleep timer is set, or it stopped the reading
        Degraded, // the voice reads less well than it should, and why (told once)
        Speed, // the speed was changed while nothing is read
        Dictionary, // the listener's dictionary, or lines of it, cannot be used
    };
    Q_ENUM(Notice)

    // How long a notice stays, besides until it is cleared or replaced.
    enum class Lifetime {
        UntilCleared,
        // Also ends when the next reading starts (startReading).
        UntilNextReading,
    };

    explicit StatusLine(QLabel *label, QObject *parent = nullptr);

    // "<<<  欢迎使用岚竹听书2.0 ......", shown when nothing goes on.
    static QString welcomeText();
    // The whole line as it stands (the label may show it elided).
    QString text() const { return m_text; }

    // One notice of each kind at a time: a new one replaces the last of its
    // kind. An empty text clears it.
    void setNotice(Notice kind, const QString &text, Lifetime lifetime = Lifetime::UntilCleared);
    void clearNotice(Notice kind);
    // The notice of that kind shown now; empty when none.
    QString notice(Notice kind) const;

    void setClock(Clock clock);
    // The pace of the reading shown, as heard (the time left is told from it).
    const ReadingPace &pace() const { return m_pace; }
    // The speed of the reading as a factor of the voice's normal one: shown
    // with the reading while it is not the normal one.
    void setSpeedFactor(double factor);
    // The heading of the chapter being read, shown with the reading; empty
    // for a text without chapters or before its first. A long one is cut.
    void setChapter(const QString &heading);
    QString chapter() const { return m_chapter; }

public Q_SLOTS:
    // A reading of a text this long (UTF-16 units) starts now, at the offset `from`.
    void startReading(qsizetype textLength, qsizetype from = 0);
    void setReadingState(ReadingState state);
    // The word at offset, length into the text being read is heard now.
    void wordSpoken(int offset, int length);

    // An export to a file of this format ("WAV", "MP3", ...) starts now.
    void startExport(const QString &formatName);
    void exportProgress(int done, int total);
    void finishExport();

Q_SIGNALS:
    // The user pressed a mouse button on the line.
    void clicked();

private:
    void show();
    QString readingPart() const;
    void elide();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QLabel *m_label;
    Clock m_clock;
    QElapsedTimer m_steady;
    QString m_text;
    struct Shown
    {
        QString text;
        Lifetime lifetime = Lifetime::UntilCleared;
    };
    // In the order of their kinds, which is their order on the line.
    QMap<Notice, Shown> m_notices;

    ReadingState m_state = ReadingState::Idle;
    ReadingPace m_pace;
    double m_speedFactor = 1.0;
    QString m_chapter;

    bool m_exporting = false;
    int m_exportPercent = 0;
    QString m_exportFormat;
};
