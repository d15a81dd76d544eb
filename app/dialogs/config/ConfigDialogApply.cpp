/*
 * Writes the configuration dialog's working copy back into the live settings and pushes each
 * change into the running program. Plug-in pages and the facet registry go first. Then come
 * hotkeys, numeric limits, storage mode, history trimming and expiry, appearance, settings-file
 * routing, sound, the sensitive filter, autostart, notifications and updates.
 * publishCaptureSettings runs after each group the capture side reads. Values the program adjusts
 * are written back into the working copy so that the pages show what applies: clamped numbers, a
 * refused storage mode, the autostart mode in force and the normalised sound path.
 */
#include "dialogs/config/ConfigDialogApply.h"

#include "autostart/AutostartModeChange.h"
#include "cliphost/QuiboHostI.h"
#include "cliphost/render/LiveRendererRegistry.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/MainSettings.h"
#include "clipui/ProgramObjects.h"
#include "clipui/PublishCaptureSettings.h"
#include "clipui/SettingsSession.h"
#include "clipui/ShellNeighbours.h"
#include "clipui/about/SoundPlayback.h"
#include "clipui/about/WhatsNewNotice.h"
#include "clipui/notices/NoticeKinds.h"
#include "clipui/notices/Notices.h"
#include "clipui/tray/TrayState.h"
#include "clipui/updates/UpdateSettings.h"
#include "configsection/ConfigStore.h"
#include "datafolder/SettingsFilePaths.h"
#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigDialog.h"
#include "dialogs/config/ConfigWorkingCopy.h"
#include "dialogs/config/FacetsWorkingCopy.h"
#include "dialogs/config/PageControls.h"
#include "dialogs/config/PluginConfigPages.h"
#include "dialogs/config/svc_QuiboConfigPage.h"
#include "entries/storage/StorageSettings.h"
#include "wnd/menu/MenuAppearance.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// The program's own bindings among the hotkey slots; 4 and 5 are none.
constexpr int kBindingSlots[] = {1, 2, 3, 6, 7, 8, 9, 10, 11, 12};

// Compares every binding slot against the live settings before anything is copied, because the
// comparison must see the old values. reportHotkeyConflicts then learns which slots and whether
// the number hotkeys changed.
void applyHotkeys(const MainSettings& copy, MainSettings& s)
{
    uint32_t changedSlots = 0;
    for (const int slot : kBindingSlots) {
        // Key and modifier both unchanged: the slot keeps its low-level and acknowledged flags.
        if (copy.hotkey_key[slot] == s.hotkey_key[slot] && copy.hotkey_mod[slot] == s.hotkey_mod[slot])
            continue;
        // A new combination has not failed nor been acknowledged yet.
        s.hotkey_lowlevel[slot] = 0;
        s.hotkey_conflict_acked[slot] = 0;
        // Slot n sets bit n-1, so slot 1 is bit 0 and slot 12 is bit 11. For example, changing
        // slots 2 and 6 gives 0x22.
        changedSlots |= 1u << (slot - 1);
    }
    // The number hotkeys count as changed when their modifier, their pad choice or their on/off
    // switch differs.
    const bool numbersChanged = copy.hotkeynums_mod != s.hotkeynums_mod || copy.hotkeynums_pad != s.hotkeynums_pad ||
                                copy.usehotkeynums != s.usehotkeynums;
    if (numbersChanged)
        s.hotkeynums_conflict_acked = 0;
    for (const int slot : kBindingSlots) {
        s.hotkey_key[slot] = copy.hotkey_key[slot];
        s.hotkey_mod[slot] = copy.hotkey_mod[slot];
    }
    s.hotkeynums_mod = copy.hotkeynums_mod;
    s.hotkeynums_pad = copy.hotkeynums_pad;
    s.usehotkeynums = copy.usehotkeynums;
    reportHotkeyConflicts(changedSlots, numbersChanged);
}

void applyStorageModeChange(int mode, MainSettings& s)
{
    // An unchanged mode does nothing, and no notice is posted even while a job runs.
    if (mode == s.storagemode)
        return;
    // A running export or import reads the folders of the mode it started
    // in; the user is told and the rest of the settings still apply. Kind 1
    // is the plain information notice that folds away when it expires.
    if (g_clipboardMonitor != nullptr && g_clipboardMonitor->jobBusy()) {
        postNotice(kNoticeRecovered, "Quibo", kStorageModeBusyText);
        return;
    }
    // The old mode is kept so that the monitor and the host can both be told the move from old to
    // new. Either of them may be absent.
    const int old = s.storagemode;
    s.storagemode = mode;
    if (g_clipboardMonitor != nullptr)
        g_clipboardMonitor->changeStorageMode(old, mode);
    if (QuiboHostI* host = QuiboHostI::current())
        host->hostedEntries().applyStorageMode(old, mode);
}

void applySensitiveFilter(const MainSettings& copy, MainSettings& s)
{
    // Captured before the overwrite, so that the clipboard is rechecked only when the filter goes
    // from off to on.
    const bool wasOn = s.ignoresensitive != 0;
    s.ignoresensitive = copy.ignoresensitive;
    s.sensitiveremindinterval = copy.sensitiveremindinterval;
    // The recheck asks the capture's own copy of the settings whether the
    // filter is on.
    publishCaptureSettings();
    if (s.ignoresensitive != 0) {
        rearmSensitiveReminderTimer();
        if (!wasOn && g_clipboardMonitor != nullptr)
            g_clipboardMonitor->recheckSensitiveClipboard();
        return;
    }
    // Turning the filter off drops the monitor's clipboard marks and clears the sensitive-content
    // flag.
    if (g_clipboardMonitor != nullptr)
        g_clipboardMonitor->forgetClipboardMarks();
    setSensitiveContentPresent(false);
}

void applyAutostart(HWND dialog, ConfigWorkingCopy& copy)
{
    // The working value goes through AutostartMode and back. Whatever mode applyAutostartMode
    // returns replaces the requested one in the working copy.
    const AutostartMode inForce = applyAutostartMode(static_cast<AutostartMode>(copy.autostartMode), dialog);
    copy.autostartMode = static_cast<int>(inForce);
}

// The working copy takes the number as applied, so that the pages show what
// the program uses rather than what was typed.
int holdToLimits(int& working, int low, int high)
{
    // For example, a typed history size of 2000 becomes 1024, and 0 becomes 4, in both the working
    // copy and the settings.
    working = std::clamp(working, low, high);
    return working;
}

// Sends kShowAppliedValuesMessage to the shown page, and only when its row is built-in, so that it
// can show the values Apply wrote back.
void showAppliedValuesOnPage()
{
    HWND page = currentConfigPageWindow();
    // A plug-in's page has messages of its own.
    if (page != nullptr && builtInConfigPage(currentConfigPageRow()) != nullptr)
        SendMessageW(page, kShowAppliedValuesMessage, 0, 0);
}

// The four setters run first, then both groups of update settings are saved. Switching feature
// notices off also dismisses a what's-new notice already shown.
void applyUpdateSettings(const ConfigWorkingCopy& copy)
{
    setAppUpdateCheckEnabled(copy.appupdate_enabled);
    setAppUpdateBetas(copy.appupdate_getbetas);
    setNotifyFeaturesEnabled(copy.appupdate_notifyfeatures);
    if (copy.appupdate_notifyfeatures == 0)
        dismissWhatsNewNotice();
    setPluginUpdateCheckEnabled(copy.pluginupdate_enabled);
    saveAppUpdateSettings();
    savePluginUpdateSettings();
}

bool isDriveLetter(char c)
{
    // ASCII letters only; a byte of a multi-byte UTF-8 character never counts.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

}

// A null path is read as empty and gives an empty String.
String normaliseSoundPath(const char* path)
{
    std::string out;
    for (const char* p = path != nullptr ? path : ""; *p != '\0'; ++p) {
        out += *p;
        // A backslash follows a colon only when a letter stands before it and a character other
        // than a separator follows it. "C:x.wav" gives "C:\x.wav", while "C:\x.wav" and a bare
        // "C:" stay as they are. The p > path test keeps a leading colon from reading p[-1].
        if (*p == ':' && p > path && isDriveLetter(p[-1]) && p[1] != '\0' && !isSeparator(p[1]))
            out += '\\';
    }
    return String(out.c_str());
}

void applyConfigWorkingCopy(HWND dialog)
{
    // Plug-in pages hear of OK or Apply before any main setting is written.
    for (PluginPage* page : pluginConfigPages())
        page->service()->onDialogOk();

    FacetsWorkingCopy& facets = facetsWorkingCopy();
    // The facet registry is adopted only when its page was loaded and changed. Clearing the flag
    // keeps a second Apply from adopting it again.
    if (facets.loaded && facets.changed) {
        adoptRendererRegistry(facets.registry);
        facets.changed = false;
    }

    ConfigWorkingCopy& working = configWorkingCopy();
    MainSettings& copy = working.settings;
    MainSettings& s = g_settings;
    applyHotkeys(copy, s);

    s.alternatepastekey = copy.alternatepastekey;
    s.addsearch = copy.addsearch;
    // Each clamped number lands in both the working copy and the settings.
    s.historysize = holdToLimits(copy.historysize, kMinHistorySize, kMaxHistorySize);
    s.memoryhistorymb = holdToLimits(copy.memoryhistorymb, kMinMemoryHistoryMb, kMaxMemoryHistoryMb);
    s.selectsec = copy.selectsec;
    s.menuwidth = holdToLimits(copy.menuwidth, kMinMenuWidth, kMaxMenuWidth);

    applyStorageModeChange(copy.storagemode, s);
    // A change refused while a bundle job runs is dropped, as its notice
    // says: the user chooses the mode again once the job has finished.
    copy.storagemode = s.storagemode;
    // The history reads its memory budget from its own copy of the settings,
    // which must hold the one just applied.
    publishCaptureSettings();
    if (g_clipboardMonitor != nullptr)
        g_clipboardMonitor->trimToMemoryBudget();

    s.ageclear = copy.ageclear;
    // The minutes are clamped in the working copy first, like the numbers above, so that the page
    // shows the value in force.
    copy.ageclearminutes = clampAgeClearMinutes(copy.ageclearminutes);
    s.ageclearminutes = copy.ageclearminutes;
    s.clearonlock = copy.clearonlock;
    // Only a change touches the manage window, and only while it is open.
    if (copy.hidefromcapture != s.hidefromcapture) {
        s.hidefromcapture = copy.hidefromcapture;
        if (HWND manage = manageDialogWindow())
            applyHideFromCapture(manage);
    }
    // Likewise for the age limit.
    publishCaptureSettings();
    if (g_clipboardMonitor != nullptr)
        g_clipboardMonitor->expireOldEntries();

    s.systray = copy.systray;
    s.popupplacement = copy.popupplacement;
    s.themestyle = copy.themestyle;
    s.themescheme = copy.themescheme;
    s.pastepopupscheme = copy.pastepopupscheme;
    s.translucentmenus = copy.translucentmenus;
    setMenuTranslucencyEnabled(s.translucentmenus != 0);
    s.menucompact = copy.menucompact;
    s.caretpos = copy.caretpos;
    s.menuwidthgfx = holdToLimits(copy.menuwidthgfx, kMinMenuWidthGfx, kMaxMenuWidthGfx);
    s.usegfxmenu = copy.usegfxmenu;
    s.menuheightgfx = holdToLimits(copy.menuheightgfx, kMinMenuHeightGfx, kMaxMenuHeightGfx);
    s.notextentries = copy.notextentries;
    s.nofileentries = copy.nofileentries;
    s.nootherentries = copy.nootherentries;
    s.clearlastonreset = copy.clearlastonreset;
    s.nobmpentries = copy.nobmpentries;
    s.showpreviews = copy.showpreviews;
    s.showpreviewstextformat = copy.showpreviewstextformat;
    // g_multiuser must be set first, because getSettingsFilePath(-1) chooses the shared or
    // per-user file from it.
    g_multiuser = working.multiuser;
    setCanonicalConfigPath(getSettingsFilePath(-1));

    // The normalised path goes into the working copy too, so the General page shows it with the
    // separator added.
    working.settings.wav_copy = normaliseSoundPath(copy.wav_copy.getValueSafe());
    s.wav_copy = working.settings.wav_copy;
    s.play_wav_copy = copy.play_wav_copy;
    // Switching the sound off also stops a sound that is playing.
    if (s.play_wav_copy == 0)
        stopSoundPlayback();

    applySensitiveFilter(copy, s);
    dropStaleNotices();
    applyAutostart(dialog, working);

    s.icon = copy.icon;
    s.purgetypes = copy.purgetypes;
    s.purgetypesmask = copy.purgetypesmask;
    s.historynotice_dontask = copy.historynotice_dontask;
    s.sensitive_disable_confirm_dontask = copy.sensitive_disable_confirm_dontask;
    s.clearonlock_confirm_dontask = copy.clearonlock_confirm_dontask;
    s.hidefromcapture_confirm_dontask = copy.hidefromcapture_confirm_dontask;
    s.notif_screenreader = copy.notif_screenreader;
    s.respect_focus = copy.respect_focus;
    s.notif_corner = copy.notif_corner;
    s.notif_monitor = copy.notif_monitor;
    // Corner, monitor and the related flags are all in place before the notifications are laid out
    // again.
    relayoutNotifications();

    applyUpdateSettings(working);
    // The tray is told whether the icon differs from the last value applied. For example, opening
    // with icon 2 and applying 3 passes true; a second Apply with 3 passes false, because
    // iconAtOpening is now 3.
    refreshTrayIcon(s.icon != working.iconAtOpening);
    working.iconAtOpening = s.icon;
    // The capture reads what to record from its own copy of the settings.
    publishCaptureSettings();
    // Runs last, so the page sees every value written back above.
    showAppliedValuesOnPage();
}
