#include "clipui/ConfigDialogSeam.h"

namespace {

ConfigDialogCalls g_configDialogCalls;

}

void setConfigDialogCalls(const ConfigDialogCalls* calls)
{
    g_configDialogCalls = calls != nullptr ? *calls : ConfigDialogCalls();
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
