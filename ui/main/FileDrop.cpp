#include "FileDrop.h"

#include "MainWindow.h"
#include "TextArea.h"
#include "TextFileCommands.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>

FileDrop::FileDrop(MainWindow &window)
    : QObject(&window)
    , m_window(window)
{ }

void FileDrop::install(MainWindow &window)
{
    auto *drop = new FileDrop(window);
    window.setAcceptDrops(true);
    window.installEventFilter(drop);
    // Drops onto the text go to its editor's viewport, which would insert
    // the file's address as text.
    window.textArea->editor()->viewport()->installEventFilter(drop);
}

QStringList FileDrop::localFiles(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

bool FileDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        // The drag source waits for the drop to end: a message about the
        // file must not hold the file manager's drag open.
        QTimer::singleShot(0, &m_window,
                           [this, paths] { TextFileCommands::openFromOutside(m_window, paths); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
