#pragma once

#include <QString>

class MainWindow;

// The main window's "转WAV" command.
namespace AudioExportCommand {

void run(MainWindow &window);

} // namespace AudioExportCommand
