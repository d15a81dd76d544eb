#pragma once

#include <windows.h>

#include <string>

// A read-only text in a window of its own (caption "Licenses"): the licence
// texts of the about boxes. Runs modally.
void showTextDialog(HWND owner, const char* utf8);

// The text as the edit control shows it: line feeds become CR LF, carriage
// returns of the text are dropped (a lone CR would show as a glyph).
std::wstring editControlText(const char* utf8);
