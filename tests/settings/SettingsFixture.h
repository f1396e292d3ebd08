#pragma once

#include "FakeDialogs.h"
#include "FakeVoice.h"
#include "ProgramStrings.h"
#include "ReadingController.h"
#include "SettingsDialog.h"
#include "TextArea.h"

#include <memory>

// What the settings dialog needs of the main window: its voice and its text
// area, with the fake speech platform and dialogs installed first.
struct SettingsFixture
{
    speech::fake::FakeVoiceFactory platform;
    testsupport::FakeDialogs dialogs;
    ReadingController mainVoice;
    // The main window's text area, in the font the window gives it.
    struct WindowText : ui::TextArea
    {
        WindowText()
        {
            setFontName(ui::kSongFace);
            setFontSize(12);
        }
    } mainText;
    std::unique_ptr<SettingsDialog> dialog = std::make_unique<SettingsDialog>(mainVoice, mainText);

    speech::fake::FakeVoice *mainFake() const { return platform.voices.value(0); }
    // The dialog's test voice, once something has created it.
    speech::fake::FakeVoice *testFake() const { return platform.voices.value(1); }

    // Opens the dialog as its owner does each time, without a modal loop.
    SettingsDialog &open()
    {
        dialog->openWindowModal();
        return *dialog;
    }
    void reopen()
    {
        dialog->close();
        dialog->openWindowModal();
    }
};
