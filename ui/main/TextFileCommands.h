#pragma once

#include <QStringList>

class MainWindow;

// The main window's "导入文本" and "输出文本" commands.
namespace TextFileCommands {

// The program's title, on the success message and on every failure.
inline const QString kProgramTitle = QStringLiteral("岚竹听书2.0");
inline const QString kNothingToExport = QStringLiteral("没有导出文本，请输入文本后再操作!");
inline const QString kNothingToExportTitle = QStringLiteral("系统提示：");
inline const QString kSaved = QStringLiteral("拼音文件保存成功！");
inline const QString kOneFileOnly = QStringLiteral("一次只能打开一个文本文件。");
inline const QString kFolderNotFile = QStringLiteral("这是一个文件夹，不是文本文件：\n%1");

// Loads the chosen file into the text area, replacing its text, and gives the
// focus to Read. The file is read off the window's thread (see TextImport); a
// file that cannot be loaded, or an import cancelled, leaves the text as it
// was, and the user is told why it failed.
void importFile(MainWindow &window);
// Loads the file at path as importFile does, without asking which; true when
// it was loaded. The window then announces textFileOpened.
bool openFile(MainWindow &window, const QString &path);
// Opens files handed over from outside the program (the command line, a
// drop) the way importFile opens the chosen one. Only one file is read at a
// time: more than one, or a folder, is refused with a message and leaves the
// text as it was. No path does nothing.
void openFromOutside(MainWindow &window, const QStringList &paths);
// Saves the text area to the chosen file. A save that fails leaves the file
// as it was and the user is told why.
void exportFile(MainWindow &window);

} // namespace TextFileCommands
