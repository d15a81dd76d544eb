#pragma once

#include <windows.h>

// The program's module instance: window classes, icons and other resources
// of the framework's windows belong to it.
HINSTANCE programInstance();

// Registers a window class of the program's instance unless it is
// registered already (classes are registered once per run, on first use).
// The class's instance is set here.
bool registerWindowClassOnce(WNDCLASSEXW windowClass);
