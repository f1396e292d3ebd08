#include "WavExportCommand.h"

#include "Form1.h"

namespace WavExportCommand {

void Run(Form1 &form)
{
    Q_UNUSED(form); // TODO(WAV export)
}

} // namespace WavExportCommand
