#pragma once

#include <QObject>
#include <QString>

class QWidget;
class ReadingController;
class StatusLine;

namespace ui {
class TextArea;
}

// The "转WAV" command: renders the text area's text to an audio file of the
// format the user chooses, with its progress shown over the window and on
// the status line.
class AudioExportCommand : public QObject
{
    Q_OBJECT

public:
    // Dialogs and messages are shown over window, which owns the command.
    AudioExportCommand(ReadingController &reading, ui::TextArea &text, StatusLine &statusLine,
                       QWidget &window);

public Q_SLOTS:
    void run();

private:
    ReadingController &m_reading;
    ui::TextArea &m_text;
    StatusLine &m_statusLine;
    QWidget &m_window;
    // The dialog opens where the last rendering was saved.
    QString m_lastPath;
};
