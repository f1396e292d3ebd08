#include "Application.h"

namespace ui {

void setUpApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("tingshu"));
    app.setApplicationDisplayName(QStringLiteral("岚竹听书"));
    // TODO(window layer): font substitutions and the icon.
}

} // namespace ui
