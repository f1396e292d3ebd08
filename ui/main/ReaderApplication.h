#pragma once

#include <functional>
#include <memory>

class MainWindow;

namespace speech {
class VoiceFactory;
}

namespace ui {

// Makes the voices the reader speaks with; called once the application exists.
using VoiceFactoryMaker = std::function<std::unique_ptr<speech::VoiceFactory>()>;

// The reader from start to end, as the program runs it: the application set
// up, the voices made, the main window shown (MainWindow::openFrameFirst) and
// the files named on the command line opened, then the event loop; its exit
// code. `prepare`, when given, sees the window complete and shown, before the
// files are opened and before the event loop handles anything (a benchmark
// presses its buttons from there).
int runReader(int &argc, char **argv, const VoiceFactoryMaker &makeVoices,
              const std::function<void(MainWindow &)> &prepare = {});

} // namespace ui
