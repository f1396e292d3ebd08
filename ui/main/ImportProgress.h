#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Says that a long text import is under way, with a Cancel.
//
// Window-modal and shown, not exec()'d, like the audio export's progress: the
// import's wait runs the event loop, so the main window keeps painting but
// takes no input while it is up. The reading and decoding of a file has no
// measure of how far it got, so the bar only shows that work goes on.
class ImportProgress : public QDialog
{
    Q_OBJECT

public:
    explicit ImportProgress(QWidget *parent);
    ~ImportProgress() override;

    QPushButton *cancelButton() const { return m_cancel; }

public Q_SLOTS:
    // Cancel, Esc and the close box all ask to stop.
    void reject() override;

Q_SIGNALS:
    void cancelRequested();

private:
    QLabel *m_label = nullptr;
    QPushButton *m_cancel = nullptr;
};
