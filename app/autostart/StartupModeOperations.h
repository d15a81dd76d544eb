#pragma once

#include "autostart/AutostartEntries.h"

#include <windows.h>

// Choosing "for every user" in three steps: read the mode, set the
// machine-wide entry, remove the user's entry once the machine's is active
// (so that the program does not start twice at logon).
class StartupModeOperations
{
public:
    virtual ~StartupModeOperations() = default;
    virtual AutostartMode queryMode() = 0;
    virtual void setSystemWide() = 0;
    virtual void removeUser() = 0;
};

// The configuration dialog's steps, over the registry and the install
// helper; its questions and messages are owned by the dialog.
class ConfigSystemStartupOperations : public StartupModeOperations
{
public:
    explicit ConfigSystemStartupOperations(HWND owner) : m_owner(owner) {}

    AutostartMode queryMode() override;
    // When the machine's entry is not active: refuses a program file that
    // an ordinary user could replace, else asks and, on OK, runs the helper
    // with "--set-system" and the program file.
    void setSystemWide() override;
    void removeUser() override;

private:
    HWND m_owner;
};

// The mode in force afterwards: ForEveryone at once when it already is,
// else whatever setting the machine-wide entry came to.
AutostartMode runStartupOperations(StartupModeOperations& operations);
