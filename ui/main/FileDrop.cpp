#include "FileDrop.h"

#include "TextArea.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>

FileDrop::FileDrop(QWidget &window)
    : QObject(&window)
    , m_window(window)
{ }

FileDrop *FileDrop::install(QWidget &window, ui::TextArea &text)
{
    auto *drop = new FileDrop(window);
    window.setAcceptDrops(true);
    window.installEventFilter(drop);
    // Drops onto the text go to its editor's viewport, which would insert
    // the file's address as text.
    text.editor()->viewport()->installEventFilter(drop);
    return drop;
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
        QTimer::singleShot(0, this, [this, paths] { Q_EMIT filesDropped(paths); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
