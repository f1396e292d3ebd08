#pragma once

#include <QObject>

class MainWindow;
class QMimeData;

// Files dropped onto the main window, its text area included, are opened as
// 导入文本 opens the chosen one. Anything else dropped onto the text area
// (text, a web address) is left to the editor, which inserts it.
class FileDrop : public QObject
{
    Q_OBJECT

public:
    // Watches the window and its text area's editor; lives as long as the window.
    static void install(MainWindow &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FileDrop(MainWindow &window);
    // The local files a drag carries; empty when it carries anything that is not one.
    static QStringList localFiles(const QMimeData *mime);

    MainWindow &m_window;
};
