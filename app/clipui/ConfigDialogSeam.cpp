/*
 * Keeps one process-wide table of function pointers that the configuration dialog installs, and
 * forwards each public call through it. A call whose pointer is still null does nothing, except
 * that running the dialog then writes a debug line and the window query gives null. Installing
 * merges member by member, so separate installers can set their own pointers in any order.
 */
#include "clipui/ConfigDialogSeam.h"

#include "base/DebugOutput.h"

namespace {

ConfigDialogCalls g_configDialogCalls;

template <class Member>
void keepUnlessNull(Member& installed, Member given)
{
    if (given != nullptr)
        installed = given;
}

}

void setConfigDialogCalls(const ConfigDialogCalls* calls)
{
    // Null clears every member, including those that other installers set.
    if (calls == nullptr) {
        g_configDialogCalls = ConfigDialogCalls();
        return;
    }
    keepUnlessNull(g_configDialogCalls.markChanged, calls->markChanged);
    keepUnlessNull(g_configDialogCalls.openAtPage, calls->openAtPage);
    keepUnlessNull(g_configDialogCalls.attachHotkeyEdit, calls->attachHotkeyEdit);
    keepUnlessNull(g_configDialogCalls.run, calls->run);
    keepUnlessNull(g_configDialogCalls.window, calls->window);
}

void markConfigChanged()
{
    if (g_configDialogCalls.markChanged != nullptr)
        g_configDialogCalls.markChanged();
}

void openConfigDialogAtPage(ClipboardUI* owner, int row)
{
    if (g_configDialogCalls.openAtPage != nullptr)
        g_configDialogCalls.openAtPage(owner, row);
}

void attachHotkeyEditControl(HWND edit)
{
    if (g_configDialogCalls.attachHotkeyEdit != nullptr)
        g_configDialogCalls.attachHotkeyEdit(edit);
}

void runConfigurationDialog()
{
    if (g_configDialogCalls.run != nullptr)
        g_configDialogCalls.run();
    else
        writeDebugOutput("Quibo: no configuration dialog is installed");
}

HWND configDialogWindow()
{
    return g_configDialogCalls.window != nullptr ? g_configDialogCalls.window() : nullptr;
}
