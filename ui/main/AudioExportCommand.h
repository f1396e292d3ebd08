#pragma once

#include <QString>

class MainWindow;

// The main window's "转WAV" command.
namespace AudioExportCommand {

// True when the text holds nothing but spaces (U+0020 and the ideographic
// U+3000); line ends and tabs count as text.
bool isBlank(const QString &text);

void Run(MainWindow &form);

} // namespace AudioExportCommand
