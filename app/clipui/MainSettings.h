#pragma once

#include "base/string/String.h"

// The settings of the main section "quibo", one plain value per key, each
// starting with its compiled-in default. Loaded once at start (clamped as
// the loader says) and written back whole at every save. UI thread only.
//
// The members carry the names of their keys. hotkey_*[N] holds the keys
// "hotkeyN_key", "hotkeyN_mod", "hotkeyN_lowlevel" and
// "hotkeyN_conflict_acked" of the program's bindings N = 1, 2, 3 and 6 to
// 12; the slots 0, 4 and 5 are not settings of their own.
struct MainSettings
{
    static constexpr int kHotkeySlots = 13;

    int use_plugin_sections = 0;
    int winnerviewmigration = 0;
    int hotkeys_v2_migration = 0;
    int enabled = 1;
    int historysize = 20;
    int memoryhistorymb = 512;
    int selectsec = 1;
    // Insert with the Windows key, Ctrl+Shift+Insert, F3 with the Windows key.
    int hotkey_key[kHotkeySlots] = {0, 45, 45, 114};
    int hotkey_mod[kHotkeySlots] = {0, 8, 6, 8};
    int hotkey_lowlevel[kHotkeySlots] = {};
    int hotkey_conflict_acked[kHotkeySlots] = {};
    int hotkeynums_conflict_acked = 0;
    int hotkeynums_mod = 8;
    int hotkeynums_pad = 1;
    int usehotkeynums = 0;
    int alternatepastekey = 0;
    int historynotice_dontask = 0;
    int sensitive_disable_confirm_dontask = 0;
    int notif_screenreader = 0;
    int respect_focus = 1;
    int notif_corner = 0;
    int openurlsonly = 1;
    int menuwidth = 45;
    int warned = 0;
    int systray = 1;
    int addsearch = 1;
    int popupplacement = 0;
    int themestyle = 0;
    int themescheme = 0;
    int pastepopupscheme = 0;
    int translucentmenus = 1;
    int menucompact = 0;
    int usegfxmenu = 0;
    int menuwidthgfx = 512;
    int menuheightgfx = 64;
    // A StorageMode value; "savehistory" is its older form.
    int storagemode = 0;
    int ageclear = 0;
    int ageclearminutes = 1440;
    int clearonlock = 0;
    int clearonlock_confirm_dontask = 0;
    int hidefromcapture = 0;
    int hidefromcapture_confirm_dontask = 0;
    int notextentries = 0;
    int ignoresensitive = 1;
    int sensitiveremindinterval = 60;
    int donatecount = 0;
    int donatelastprompt = 0;
    int donatedismissed = 0;
    int nobmpentries = 0;
    int icon = 29;
    int icon_v2_migration = 0;
    // The purge-on-exit flag (0 or 1); "purgebitmaps" is its older form.
    int purgetypes = 0;
    // Entry types purged on exit: bit (1 << type code); bitmaps only at first.
    int purgetypesmask = 2;
    int alternateurlopen = 0;
    int nofileentries = 0;
    int nootherentries = 0;
    int caretpos = 1;
    String wav_copy = "click.wav";
    // Device name of the display for notifications; empty: the primary one.
    String notif_monitor;
    int play_wav_copy = 0;
    int clearlastonreset = 0;
    int showpreviews = 1;
    int showpreviewstextformat = 1;
    String facet_renderer_order;
    String facet_renderer_disabled;
    int facet_renderer_order_version = 1;
};

extern MainSettings g_settings;
