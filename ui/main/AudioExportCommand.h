#pragma once

#include "AudioFormat.h"

#include <QString>

class MainWindow;

// The main window's "转WAV" command.
namespace AudioExportCommand {

// The save dialog's filter: WAV first, then every other format the installed
// libsndfile writes, then all files.
QString fileFilter();
// The format of the filter pair at the 1-based index of fileFilter(); WAV for
// all files.
audiofile::AudioFormat formatOfFilter(int filterIndex);

void run(MainWindow &window);

} // namespace AudioExportCommand
