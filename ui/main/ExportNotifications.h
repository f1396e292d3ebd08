#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace desktop {
class DesktopNotifier;
}

// Tells the desktop when an audio export ends while the reader's window is
// not the active one (the user went on with something else during a long
// rendering): a notification with a button that opens the file's folder.
// With the window active the message box is enough.
class ExportNotifications : public QObject
{
    Q_OBJECT

public:
    using FolderOpener = std::function<void(const QString &folder)>;

    ExportNotifications(QWidget &window, desktop::DesktopNotifier &notifier,
                        QObject *parent = nullptr);

    // How a folder is opened (the desktop's file manager); tests give their own.
    void setFolderOpener(FolderOpener opener) { m_open = std::move(opener); }

public Q_SLOTS:
    // An export to path ended; message is what the message box tells.
    void exportFinished(const QString &path, bool saved, const QString &message);

private:
    QWidget &m_window;
    desktop::DesktopNotifier &m_notifier;
    FolderOpener m_open;
};
