/*
 * Copies the main settings, field by field, into two other stores: the capture settings and the
 * shell values. Nothing pushes changes later on its own, so a value changed in g_settings reaches
 * those stores only at the next call.
 */
#include "clipui/PublishCaptureSettings.h"

#include "clipmon/CaptureSettings.h"
#include "clipui/MainSettings.h"
#include "entries/classes/ShellValues.h"

void publishCaptureSettings()
{
    CaptureSettings& capture = captureSettings();
    // Values are copied as stored, without range checks; the loader has already clamped fields
    // such as historysize.
    capture.enabled = g_settings.enabled;
    capture.historySize = g_settings.historysize;
    capture.memoryHistoryMb = g_settings.memoryhistorymb;
    capture.noTextEntries = g_settings.notextentries;
    capture.noBitmapEntries = g_settings.nobmpentries;
    capture.noFileEntries = g_settings.nofileentries;
    capture.noOtherEntries = g_settings.nootherentries;
    capture.ignoreSensitive = g_settings.ignoresensitive;
    capture.ageClear = g_settings.ageclear;
    capture.ageClearMinutes = g_settings.ageclearminutes;
    capture.clearLastOnReset = g_settings.clearlastonreset;
    capture.playWavCopy = g_settings.play_wav_copy;
    capture.wavCopy = g_settings.wav_copy;

    // The entry model's menu labels and tooltips follow the menu settings.
    ShellValues& shell = shellValues();
    shell.menuWidth = g_settings.menuwidth;
    shell.useGfxMenu = g_settings.usegfxmenu;
    shell.menuWidthGfx = g_settings.menuwidthgfx;
    shell.menuHeightGfx = g_settings.menuheightgfx;
}
