#pragma once

#include <QApplication>

namespace ui {

// What every window of the program expects of the application: its name and
// icon, Qt's own dialogs in the user's language (Chinese by default), and the
// Song and Kai faces of its design mapped to fonts that Linux has.
void setUpApplication(QApplication &app);

} // namespace ui
