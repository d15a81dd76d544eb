#pragma once

#include <windows.h>

#include <commctrl.h>

// TaskDialogIndirect of the loaded common controls, looked up by name: only
// version 6 of the library has it, which a program without the manifest
// that asks for it does not get. E_NOTIMPL when it is missing.
HRESULT callTaskDialogIndirect(const TASKDIALOGCONFIG* config, int* button);
