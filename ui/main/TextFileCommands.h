#pragma once

#include "ChapterScanner.h"

#include <QObject>
#include <QStringList>

class QWidget;

namespace ui {
class TextArea;
}

// The "导入文本" and "输出文本" commands: the text area's text from and to files.
class TextFileCommands : public QObject
{
    Q_OBJECT

public:
    // The program's title, on the success message and on every failure.
    static inline const QString kProgramTitle = QStringLiteral("岚竹听书2.0");
    static inline const QString kNothingToExport =
        QStringLiteral("没有导出文本，请输入文本后再操作!");
    static inline const QString kNothingToExportTitle = QStringLiteral("系统提示：");
    static inline const QString kSaved = QStringLiteral("拼音文件保存成功！");
    static inline const QString kOneFileOnly = QStringLiteral("一次只能打开一个文本文件。");
    static inline const QString kFolderNotFile =
        QStringLiteral("这是一个文件夹，不是文本文件：\n%1");

    // Dialogs and messages are shown over window, which owns the commands.
    TextFileCommands(ui::TextArea &text, QWidget &window);

public Q_SLOTS:
    // Loads the chosen file into the text area, replacing its text. The file
    // is read off the window's thread (see TextImport); a file that cannot be
    // loaded, or an import cancelled, leaves the text as it was, and the user
    // is told why it failed.
    void importFile();
    // Loads the file at path as importFile does, without asking which; true
    // when it was loaded, and opened() says so.
    bool openFile(const QString &path);
    // Opens files handed over from outside the program (the command line, a
    // drop) the way importFile opens the chosen one. Only one file is read at
    // a time: more than one, or a folder, is refused with a message and
    // leaves the text as it was. No path does nothing.
    void openFromOutside(const QStringList &paths);
    // Saves the text area to the chosen file. A save that fails leaves the
    // file as it was and the user is told why.
    void exportFile();

Q_SIGNALS:
    // A text file was loaded into the text area: its path as given, and the
    // digest of its text (ReadingPlaces::digest).
    void opened(const QString &path, const QByteArray &textDigest);
    // The file loaded is a book with a table of contents of its own: its
    // chapters, offsets into the text. Comes before opened().
    void tableOfContentsRead(const QList<chapters::Chapter> &chapters);

private:
    ui::TextArea &m_text;
    QWidget &m_window;
    // Each dialog opens where the last file chosen in it was.
    QString m_lastOpened;
    QString m_lastSaved;
    // The window takes input while a short import goes on (its progress shows
    // only after a while): a second one, or a file dropped meanwhile, is not
    // started on top of it.
    bool m_importing = false;
};
