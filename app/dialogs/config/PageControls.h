#pragma once

#include "clipui/MainSettings.h"

#include <windows.h>

#include <initializer_list>

// What the built-in configuration pages share: the settings of the working
// copy they edit, and the few ways they read and set their controls.

// configWorkingCopy().settings.
MainSettings& workingSettings();

bool isTicked(HWND page, int id);
void tick(HWND page, int id, bool ticked);
void enableItems(HWND page, std::initializer_list<int> ids, bool enabled);
void showItems(HWND page, std::initializer_list<int> ids, bool shown);

// An edit's text as an unsigned decimal number, limited to 0x7fffffff so
// that it fits the int settings; 0 when the text does not start with a
// digit.
int itemNumber(HWND page, int id);
// Shows a value as an unsigned decimal number.
void showItemNumber(HWND page, int id, int value);
void setItemText(HWND page, int id, const char* text);

// Appends a row to a combo box.
void addComboRow(HWND combo, const char* label);
// The selected row of a combo box; -1 for none.
int comboSelection(HWND page, int id);

// The top-level window a page's modal dialogs and boxes belong to.
HWND pageOwner(HWND page);

// What makes one page differ from another: how it fills its controls from
// the working copy, how a command changes the copy (true when it did), and
// how it shows again the values OK and Apply may have changed in the copy
// (numbers held to their limits, a choice that did not take); null for a
// page whose values always apply as they stand.
struct PageBehaviour
{
    void (*fill)(HWND page);
    bool (*command)(HWND page, int id, int code, HWND from);
    void (*showApplied)(HWND page);
};

// Sent to the shown built-in page once OK or Apply has applied the working
// copy; no parameters.
inline constexpr UINT kShowAppliedValuesMessage = WM_APP + 1;

// The messages every page answers alike: WM_INITDIALOG fills the page and
// kShowAppliedValuesMessage shows the applied values, both ignoring the
// commands their own changes of the controls cause; WM_INITDIALOG keeps the
// focus where it was; each command that changed the working copy ends with
// markConfigChanged(). Other messages are not handled.
INT_PTR pageMessage(const PageBehaviour& behaviour, HWND page, UINT message, WPARAM wParam, LPARAM lParam);
