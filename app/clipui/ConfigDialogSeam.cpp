#include "clipui/ConfigDialogSeam.h"

namespace {

ConfigDialogCalls g_configDialogCalls;

}

void setConfigDialogCalls(const ConfigDialogCalls* calls)
{
    if (calls == nullptr) {
        g_configDialogCalls = ConfigDialogCalls();
        return;
    }
    if (calls->markChanged != nullptr)
        g_configDialogCalls.markChanged = calls->markChanged;
    if (calls->openAtPage != nullptr)
        g_configDialogCalls.openAtPage = calls->openAtPage;
    if (calls->attachHotkeyEdit != nullptr)
        g_configDialogCalls.attachHotkeyEdit = calls->attachHotkeyEdit;
}

void markConfigChanged()
{
    if (g_configDialogCalls.markChanged != nullptr)
        g_configDialogCalls.markChanged();
}

void openConfigDialogAtPage(int row)
{
    if (g_configDialogCalls.openAtPage != nullptr)
        g_configDialogCalls.openAtPage(row);
}

void attachHotkeyEditControl(HWND edit)
{
    if (g_configDialogCalls.attachHotkeyEdit != nullptr)
        g_configDialogCalls.attachHotkeyEdit(edit);
}
