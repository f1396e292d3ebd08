#pragma once

#include <QObject>

class QMimeData;
class QWidget;

namespace ui {
class TextArea;
}

// Files dropped onto the main window, its text area included, are handed on
// (filesDropped) to be opened as 导入文本 opens the chosen one. Anything else dropped onto the text
// area (text, a web address) is left to the editor, which inserts it.
class FileDrop : public QObject
{
    Q_OBJECT

public:
    // Watches the window and its text area's editor; lives as long as the window.
    static FileDrop *install(QWidget &window, ui::TextArea &text);

Q_SIGNALS:
    // Once the drop has ended: the local files dropped.
    void filesDropped(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FileDrop(QWidget &window);
    // The local files a drag carries; empty when it carries anything that is not one.
    static QStringList localFiles(const QMimeData *mime);

    QWidget &m_window;
};
