#pragma once

#include <windows.h>

// Where the caret of a window is, as Microsoft Active Accessibility tells it:
// the screen rectangle of the window's caret object. False when the window
// serves no caret object, the caret is invisible or its location cannot be
// read. Wine serves no caret objects (E_NOTIMPL), so tests install their own
// answer; null puts the accessibility query back.
using AccessibleCaretQuery = bool (*)(HWND caretWindow, RECT* screenRect);
bool queryAccessibleCaret(HWND caretWindow, RECT* screenRect);
void setAccessibleCaretQuery(AccessibleCaretQuery query);
