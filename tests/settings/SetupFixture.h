#pragma once

#include "ClsSpVoice.h"
#include "FakeDialogs.h"
#include "FakeSpeech.h"
#include "RichTextBox.h"
#include "frmSetup.h"

#include <memory>

// What the settings dialog needs of the main window: its voice and its text
// area, with the fake speech platform and dialogs installed first.
struct SetupFixture
{
    speech::fake::FakePlatform platform;
    testsupport::FakeDialogs dialogs;
    ClsSpVoice mainVoice;
    ui::RichTextBox mainText;
    std::unique_ptr<frmSetup> dialog = std::make_unique<frmSetup>(mainVoice, mainText);

    speech::fake::FakeVoice *mainFake() const { return platform.voices.value(0); }
    // The dialog's test voice, once something has created it.
    speech::fake::FakeVoice *testFake() const { return platform.voices.value(1); }

    // Opens the dialog as its owner does each time, without a modal loop.
    frmSetup &open()
    {
        dialog->Open();
        return *dialog;
    }
    void reopen()
    {
        dialog->close();
        dialog->Open();
    }
};
