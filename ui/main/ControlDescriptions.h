#pragma once

class QWidget;

// What a screen reader says of each of the main window's controls: a Chinese
// name (a button's is its caption, which changes with it, as 暂停 to 恢复)
// and a description of what it does, with its key. The controls are found by
// their object names, so the window's layout may change without this.
namespace ControlDescriptions {

void apply(QWidget &window);

} // namespace ControlDescriptions
