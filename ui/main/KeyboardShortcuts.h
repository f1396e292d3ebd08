#pragma once

class MainWindow;

// The main window without a mouse: keys stand for its commands (Tab walks
// its controls in the design order that the window sets itself). Each key clicks its
// button, so it does what the button does, and nothing while the button is
// disabled. The keys are ones the text area gives no meaning (function keys,
// Esc, Ctrl chords outside the editing set), so typing and editing the text
// stay as they are. Reset and Settings have no key: clearing the text is not
// something a stray key press should do, and both are a Tab away.
namespace KeyboardShortcuts {

// Puts the shortcuts on the window; they live as long as it does.
void install(MainWindow &window);

} // namespace KeyboardShortcuts
