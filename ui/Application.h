#pragma once

#include <QApplication>
#include <QIcon>

namespace ui {

// What every window of the program expects of the application: its name and
// icon, Qt's own dialogs in the user's language (Chinese by default), and the
// Song and Kai faces its windows name mapped to fonts that Linux has.
void setUpApplication(QApplication &app);

// The program's icon, as pictures of the sizes a window's icon is sent in.
QIcon programIcon();

} // namespace ui
