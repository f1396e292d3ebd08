/*
 * Turns the end of an export into a desktop notification and a click on its button into an opened
 * folder. The folder travels with the notification and comes back in openFolderRequested, so
 * nothing is remembered here between the two.
 */
#include "ExportNotifications.h"

#include "DesktopNotifier.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

ExportNotifications::ExportNotifications(QWidget &window, desktop::DesktopNotifier &notifier,
                                         QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_notifier(notifier)
    , m_open([](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); })
{
    connect(&notifier, &desktop::DesktopNotifier::openFolderRequested, this,
            [this](const QString &folder) { m_open(folder); });
}

void ExportNotifications::exportFinished(const QString &path, bool saved, const QString &message)
{
    if (m_window.isActiveWindow())
        return;
    // One file a chapter goes into a folder of their own: that folder is opened.
    const QFileInfo file(path);
    // A path that is not an existing folder, such as a file never written, gives the folder
    // containing it.
    m_notifier.notify(saved ? tr("音频转存完成") : tr("音频转存失败"),
                      message + u'\n' + file.fileName(),
                      file.isDir() ? file.absoluteFilePath() : file.absolutePath());
}
