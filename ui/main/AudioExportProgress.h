#pragma once

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

// Shows how much of the text an export has rendered and the time left, with a Cancel.
//
// Window-modal and shown, not exec()'d: the rendering's own wait runs the
// event loop, so the main window keeps painting but takes no input, and
// this dialog's Cancel still works.
class AudioExportProgress : public QDialog
{
    Q_OBJECT

public:
    // formatName: the name of the file's format, as in "WAV" or "MP3".
    explicit AudioExportProgress(QWidget *parent,
                                 const QString &formatName = QStringLiteral("WAV"));
    ~AudioExportProgress() override;

    // Percent of the text rendered, 0 ... 100.
    int percent() const;
    QPushButton *cancelButton() const { return m_cancel; }

public Q_SLOTS:
    // `done` of `total` characters rendered.
    void setProgress(int done, int total);
    // Cancel, Esc and the close box all ask to stop; the dialog stays up until
    // the rendering has stopped and its owner closes it.
    void reject() override;

Q_SIGNALS:
    void cancelRequested();

private:
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    QElapsedTimer m_clock;
    // The pace of the first second says little: the workers are starting.
    static constexpr qint64 kLeastElapsedMs = 1000;
};
