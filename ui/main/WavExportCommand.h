#pragma once

class Form1;

// The main window's "转WAV" command.
namespace WavExportCommand {
void Run(Form1 &form);
} // namespace WavExportCommand
