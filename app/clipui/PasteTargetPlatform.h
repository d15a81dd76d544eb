#pragma once

#include <windows.h>

// What the paste asks of the platform about its target that Wine cannot
// answer: the control that has the focus as Microsoft Active Accessibility
// tells it, the focus handed to a dialog control the same way, the window's
// cloak state, and the activation of the Windows search application. Tests
// install their own; null puts the platform's back. UI thread only.
class PasteTargetPlatform
{
public:
    virtual ~PasteTargetPlatform() = default;
    // The window of the object that has the focus in the target's client
    // object (get_accFocus, IOleWindow); null when none answers.
    virtual HWND accessibleFocus(HWND target) = 0;
    // The window's client object takes the focus (accSelect with
    // SELFLAG_TAKEFOCUS on CHILDID_SELF).
    virtual void takeAccessibleFocus(HWND window) = 0;
    // DWMWA_CLOAKED of the window; 0 when it cannot be read.
    virtual DWORD cloakState(HWND window) = 0;
    // The window is the shell's search window: a core window of one of the
    // search hosts' processes.
    virtual bool isSearchWindow(HWND window) = 0;
    // Activates the search application, first under the target's own
    // application id; true at the first activation that succeeds.
    virtual bool activateSearchApplication(HWND target) = 0;
};

PasteTargetPlatform& pasteTargetPlatform();
// Returns the one installed before (null for the platform's).
PasteTargetPlatform* setPasteTargetPlatform(PasteTargetPlatform* platform);
