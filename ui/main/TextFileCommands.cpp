#include "TextFileCommands.h"

#include "Form1.h"

namespace TextFileCommands {

void Import(Form1 &form)
{
    Q_UNUSED(form); // TODO(text files)
}

void Export(Form1 &form)
{
    Q_UNUSED(form); // TODO(text files)
}

} // namespace TextFileCommands
