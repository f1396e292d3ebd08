#pragma once

class Form1;

// The main window's "导入文本" and "输出文本" commands.
namespace TextFileCommands {
void Import(Form1 &form);
void Export(Form1 &form);
} // namespace TextFileCommands
