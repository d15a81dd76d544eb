#pragma once

#include <windows.h>

// Where the shell runs the Search & Manage window (modally, with its parent)
// and asks for its window while it is open. Until the dialog is part of the
// program the built-in one only notes the request; tests install one that
// runs a modal loop of their own. UI thread only.
class ManageWindowHost
{
public:
    virtual ~ManageWindowHost() = default;
    virtual void run(HWND parent) = 0;
    // The open window; null when none.
    virtual HWND window() = 0;
};

ManageWindowHost& manageWindowHost();
// Returns the one installed before (null for the built-in one).
ManageWindowHost* setManageWindowHost(ManageWindowHost* host);
