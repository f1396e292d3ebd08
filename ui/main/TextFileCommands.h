#pragma once

#include <QString>

class MainWindow;

// The main window's "导入文本" and "输出文本" commands.
namespace TextFileCommands {

// The program's title, on the success message and on every failure.
inline const QString kProgramTitle = QStringLiteral("岚竹听书2.0");
inline const QString kNothingToExport = QStringLiteral("没有导出文本，请输入文本后再操作!");
inline const QString kNothingToExportTitle = QStringLiteral("系统提示：");
inline const QString kSaved = QStringLiteral("拼音文件保存成功！");

// Loads the chosen file into the text area, replacing its text, and gives the
// focus to Read. The file is read off the window's thread (see TextImport); a
// file that cannot be loaded, or an import cancelled, leaves the text as it
// was, and the user is told why it failed.
void importFile(MainWindow &window);
// Saves the text area to the chosen file. A save that fails leaves the file
// as it was and the user is told why.
void exportFile(MainWindow &window);

} // namespace TextFileCommands
