#pragma once

#include <QString>

class Form1;

// The main window's "转WAV" command.
namespace WavExportCommand {

// True when the text holds nothing but spaces (U+0020 and the ideographic
// U+3000); line ends and tabs count as text.
bool isBlank(const QString &text);

void Run(Form1 &form);

} // namespace WavExportCommand
