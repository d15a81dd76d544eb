#pragma once

#include "fixtures/ScratchFolder.h"
#include "fixtures/dialogs/DialogScript.h"
#include "fixtures/dialogs/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

inline constexpr wchar_t kConfigCaption[] = L"Quibo - Configuration";

// The shell's settings as start-up leaves them, the configuration store on
// "quibo.ini" of a scratch folder (the portable data folder), the hotkey
// input controls and the dialog installed into the shell, and the program's message boxes answered by
// script.
class ConfigDialogTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string setting(const char* key, const std::string& def = "<absent>") const;

    ScratchFolder scratch;
    ScriptedMessageBoxes boxes;
};

// The built-in page shown in the dialog (a child dialog); null for none.
HWND shownPage(HWND dialog);
// BM_CLICK, sent: the click and what it changed are done when it returns
// (for a button that opens no modal dialog).
void pressButton(HWND dialog, int id);
// Runs the dialog with a script; true when it showed.
bool runWith(const DialogScript::Script& script);
// Selects a row of the page list as the user would and waits until the
// dialog has handled it.
void choosePage(HWND dialog, int row);
