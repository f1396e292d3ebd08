#pragma once

class Form1;

// The main window without a mouse: Tab walks its controls in the order of
// the window's design, and keys stand for its commands. Each key clicks its
// button, so it does what the button does, and nothing while the button is
// disabled. The keys are ones the text area gives no meaning (function keys,
// Esc, Ctrl chords outside the editing set), so typing and editing the text
// stay as they are. Reset and Settings have no key: clearing the text is not
// something a stray key press should do, and both are a Tab away.
namespace KeyboardShortcuts {

// Sets the Tab order and puts the shortcuts on the window; they live as long
// as it does.
void install(Form1 &window);

} // namespace KeyboardShortcuts
