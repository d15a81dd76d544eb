/*
 * Holds the host's dispatch table: one constant row per code, giving its code number, whether it
 * may run off the owner thread, the refusal answer it gets instead of running, and a lambda that
 * unpacks the call's arguments by position and writes the result. findHostCode finds a row by
 * binary search, so the rows must stay in ascending code order, which a compile-time check
 * enforces along with the row count. The small refuse and and helpers build each row's HostRefusal
 * at compile time. applyHostRefusal turns such a refusal into writes on the call: a result of the
 * declared width, a default text in a caller's buffer, a status out-parameter and zeroed int
 * out-parameters.
 */
#include "cliphost/HostCodeTable.h"

#include "cliphost/EntryLabelCodes.h"
#include "cliphost/HistoryCodes.h"
#include "cliphost/HostObjectRegistry.h"
#include "cliphost/PasteCodes.h"
#include "cliphost/PluginSettings.h"
#include "cliphost/QuiboHostI.h"
#include "cliphost/services/AppCodes.h"
#include "cliphost/services/HotkeyCodes.h"
#include "cliphost/services/MenuDrawingCodes.h"
#include "cliphost/services/NoticeCodes.h"
#include "cliphost/services/TextUtilityCodes.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/ProgramVersion.h"
#include "clipui/about/OpenUrlOrCommand.h"
#include "cliphost/hosted/HostedCollection.h"
#include "entries/storage/StorageProviders.h"

#include <algorithm>
#include <iterator>

namespace {

// Returned by pointer from the platform and architecture codes; as constants with static storage
// they stay valid for the program's life.
constexpr char kPluginPlatformText[] = "Win64";
constexpr char kPluginArchitectureText[] = "x64";

// The second field of each row: true marks a code whose handler may run on any thread, false one
// kept to the owner thread.
constexpr bool kAnyThread = true;
constexpr bool kOwnerThread = false;

// Width None, so applyHostRefusal writes no result at all, for codes with no result.
constexpr HostRefusal refuseNothing()
{
    return HostRefusal{};
}

// A refused call gets this fixed int as its 32-bit result; for example, the entry-add codes give
// -1.
constexpr HostRefusal refuseInt(int32_t value)
{
    HostRefusal refusal;
    refusal.width = HostWidth::Int32;
    refusal.value = value;
    return refusal;
}

// Sets only the width, so applyHostRefusal writes a zero or null of that size: 0 for U16 and U64,
// null for Pointer.
constexpr HostRefusal refuseWithWidth(HostWidth width)
{
    HostRefusal refusal;
    refusal.width = width;
    return refusal;
}

constexpr HostRefusal refusePointer()
{
    return refuseWithWidth(HostWidth::Pointer);
}

// The refused result echoes the caller's own int argument arg, so a refused read yields the
// default the caller asked for: for CONFIG_READ_INT with argument 2 equal to 7, the result is 7.
constexpr HostRefusal refuseWithCallerDefault(int arg)
{
    HostRefusal refusal = refuseInt(0);
    refusal.defaultArg = static_cast<int8_t>(arg);
    return refusal;
}

// The buffer argument out (of length argument length) receives the default
// text argument, or "" without one.
constexpr HostRefusal andText(HostRefusal refusal, int out, int length, int def = -1)
{
    // The indexes are stored as int8_t, so only argument positions up to 127 fit; -1 means no
    // default text.
    refusal.textOut = static_cast<int8_t>(out);
    refusal.textLength = static_cast<int8_t>(length);
    refusal.textDefault = static_cast<int8_t>(def);
    return refusal;
}

constexpr HostRefusal andStatus(HostRefusal refusal, int arg)
{
    // For SNAPSHOT_OPEN, built with arg 2: a refusal writes a null result and stores HostRefused
    // in the int that argument 2 points at.
    refusal.statusOut = static_cast<int8_t>(arg);
    return refusal;
}

constexpr HostRefusal andZeroOuts(HostRefusal refusal, uint8_t mask)
{
    // Bit i set means the int that pointer argument i points at is set to 0; only the low 8 bits
    // are used.
    refusal.zeroOuts = mask;
    return refusal;
}

// Every code, in ascending order.
constexpr HostCodeRow kHostCodes[] = {
    {QuiboHost::APP_GET_VERSION, kAnyThread, refusePointer(),
     [](QuiboHostI&, HostCall& call) { call.setPointer(kProgramVersionText); }},
    {QuiboHost::APP_REQUEST_SHUTDOWN, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall&) { requestShutdownForPlugin(); }},
    {QuiboHost::HISTORY_GET_COUNT, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) { call.setInt(historyCountForPlugin()); }},
    {QuiboHost::ENTRY_GET_TYPE, kOwnerThread, refuseInt(-1),
     [](QuiboHostI&, HostCall& call) { call.setInt(entryTypeForPlugin(call.intArg(0))); }},
    {QuiboHost::ENTRY_GET_TEXT, kOwnerThread, refusePointer(),
     [](QuiboHostI&, HostCall& call) { call.setPointer(entryTextForPlugin(call.intArg(0))); }},
    {QuiboHost::ENTRY_GET_THUMBNAIL_WIDTH, kOwnerThread, refuseInt(-1),
     [](QuiboHostI&, HostCall& call) { call.setInt(thumbnailWidthForPlugin(call.intArg(0))); }},
    {QuiboHost::ENTRY_GET_THUMBNAIL_HEIGHT, kOwnerThread, refuseInt(-1),
     [](QuiboHostI&, HostCall& call) { call.setInt(thumbnailHeightForPlugin(call.intArg(0))); }},
    {QuiboHost::ENTRY_GET_THUMBNAIL_BITS, kOwnerThread, refusePointer(),
     [](QuiboHostI&, HostCall& call) { call.setPointer(thumbnailBitsForPlugin(call.intArg(0))); }},
    {QuiboHost::ENTRY_DELETE, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { deleteEntryForPlugin(call.intArg(0)); }},
    {QuiboHost::ENTRY_MOVE, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { moveEntryForPlugin(call.intArg(0), call.intArg(1)); }},
    {QuiboHost::ENTRY_GET_FILE_COUNT, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) { call.setInt(fileCountForPlugin(call.intArg(0))); }},
    {QuiboHost::ENTRY_GET_FILE, kOwnerThread, refusePointer(),
     [](QuiboHostI&, HostCall& call) { call.setPointer(fileNameForPlugin(call.intArg(0), call.intArg(1))); }},
    {QuiboHost::CONFIG_SET_DIRTY, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall&) { markConfigChanged(); }},
    {QuiboHost::APP_OPEN_URL, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { openUrlOrCommand(call.textArg(0)); }},
    {QuiboHost::PATH_GET_SETTINGS_DIR, kOwnerThread, refusePointer(),
     [](QuiboHostI& host, HostCall& call) { call.setPointer(host.settingsFolderForPlugin()); }},
    {QuiboHost::HOTKEY_ATTACH_EDIT_CONTROL, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { attachHotkeyEditForPlugin(call.arg<HWND>(0)); }},
    {QuiboHost::HOTKEY_PACK, kAnyThread, refuseWithWidth(HostWidth::U16),
     [](QuiboHostI&, HostCall& call) { call.setU16(packHotkeyForPlugin(call.intArg(0), call.intArg(1))); }},
    {QuiboHost::HOTKEY_UNPACK, kAnyThread, andZeroOuts(refuseNothing(), 0x3),
     [](QuiboHostI&, HostCall& call) {
         // Refused, mask 0x3 zeroes both int outputs, arguments 0 and 1; the hotkey value in
         // argument 2 is read with 16 bits.
         unpackHotkeyForPlugin(call.arg<int*>(0), call.arg<int*>(1), call.u16Arg(2));
     }},
    {QuiboHost::MENU_MAKE_LABEL, kAnyThread, andText(refuseNothing(), 0, 1),
     [](QuiboHostI&, HostCall& call) {
         // Refused, the label buffer in argument 0, with argument 1 as its length, is emptied to
         // "".
         menuLabelForPlugin(call.bufferArg(0), call.intArg(1), call.textArg(2), call.intArg(3));
     }},
    {QuiboHost::APP_GET_RESERVED_FLAG, kAnyThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) { call.setInt(0); }},
    {QuiboHost::APP_GET_PLATFORM, kAnyThread, refusePointer(),
     [](QuiboHostI&, HostCall& call) { call.setPointer(kPluginPlatformText); }},
    {QuiboHost::APP_GET_ARCHITECTURE, kAnyThread, refusePointer(),
     [](QuiboHostI&, HostCall& call) { call.setPointer(kPluginArchitectureText); }},
    {QuiboHost::CLIPBOARD_PASTE_TEXT, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { pasteTextForPlugin(call.textArg(0)); }},
    {QuiboHost::ENTRY_RESTORE_AND_PASTE, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { restoreAndPasteForPlugin(call.intArg(0)); }},
    {QuiboHost::PATH_GET_HISTORY_DIR, kOwnerThread, refusePointer(),
     [](QuiboHostI& host, HostCall& call) { call.setPointer(host.historyFolderForPlugin()); }},
    {QuiboHost::ENTRY_ADD_TEXT, kOwnerThread, refuseInt(-1),
     [](QuiboHostI& host, HostCall& call) { call.setInt(host.addTextEntry(call.textArg(0), nullptr, 0)); }},
    {QuiboHost::ENTRY_ADD_BITMAP, kOwnerThread, refuseInt(-1),
     [](QuiboHostI& host, HostCall& call) {
         // Same host method as ENTRY_ADD_BITMAP_FROM, with null and 0 in place of the source text
         // and int that the FROM code reads from arguments 3 and 4.
         call.setInt(host.addBitmapEntry(call.intArg(0), call.intArg(1), call.pointerArg(2), nullptr, 0));
     }},
    {QuiboHost::ENTRY_ADD_FILE_LIST, kOwnerThread, refuseInt(-1),
     [](QuiboHostI& host, HostCall& call) { call.setInt(host.addFileListEntry(call.textArg(0), nullptr, 0)); }},
    {QuiboHost::NOTIFY_SHOW, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { showNoticeForPlugin(call.textArg(0), call.textArg(1)); }},
    {QuiboHost::ENTRY_ADD_TEXT_AND_PASTE, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { addTextAndPasteForPlugin(call.textArg(0)); }},
    {QuiboHost::ENTRY_ADD_GENERIC, kOwnerThread, refuseInt(-1),
     [](QuiboHostI& host, HostCall& call) {
         // Same as ENTRY_ADD_GENERIC_FROM, with null and 0 for its last two arguments.
         call.setInt(host.addGenericEntry(call.textArg(0), call.pointerArg(1), call.intArg(2), nullptr, 0));
     }},
    {QuiboHost::FACET_ADD_FORMAT, kAnyThread, refuseInt(-1),
     [](QuiboHostI& host, HostCall& call) {
         // Adding a format may run on any thread, while FACET_FINISH, which commits, is kept to
         // the owner thread.
         call.setInt(host.addFacetFormat(call.intArg(0), call.textArg(1), call.pointerArg(2), call.intArg(3)));
     }},
    // Commits change the history: a call from another thread leaves the
    // session as it was.
    {QuiboHost::FACET_FINISH, kOwnerThread, refuseInt(-1),
     [](QuiboHostI& host, HostCall& call) { call.setInt(host.finishFacetSession(call.intArg(0), call.intArg(1))); }},
    {QuiboHost::ENTRY_RESTORE, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { restoreEntryForPlugin(call.intArg(0)); }},
    {QuiboHost::HOTKEY_UNREGISTER, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { unregisterHotkeyForPlugin(call.arg<HWND>(0), call.intArg(1)); }},
    {QuiboHost::NOTIFY_SHOW_EX, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         // Six arguments: two texts, an int, a callback and its context pointer, and a window
         // handle read with 64 bits; refused, the result is 0.
         call.setInt(showNoticeExForPlugin(call.textArg(0), call.textArg(1), call.intArg(2),
                                           call.arg<PluginNoticeCallback>(3), call.pointerArg(4), call.arg<HWND>(5)));
     }},
    {QuiboHost::NOTIFY_CLOSE, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { closeNoticeForPlugin(call.intArg(0)); }},
    {QuiboHost::UTIL_SANITIZE_UTF8, kAnyThread, andText(refuseInt(0), 0, 1),
     [](QuiboHostI&, HostCall& call) {
         // Refused, the result is 0 and the output buffer, argument 0 of length argument 1, holds
         // "".
         call.setInt(sanitizeUtf8ForPlugin(call.bufferArg(0), call.intArg(1), call.pointerArg(2), call.intArg(3)));
     }},
    {QuiboHost::UTIL_HEX_DUMP, kAnyThread, andText(refuseInt(0), 0, 1),
     [](QuiboHostI&, HostCall& call) {
         call.setInt(hexDumpForPlugin(call.bufferArg(0), call.intArg(1), call.pointerArg(2), call.intArg(3),
                                      call.intArg(4)));
     }},
    {QuiboHost::CONFIG_READ_INT, kOwnerThread, refuseWithCallerDefault(2),
     [](QuiboHostI&, HostCall& call) {
         // Refused, the result is argument 2, the caller's default value.
         call.setInt(pluginConfigReadInt(call.textArg(0), call.textArg(1), call.intArg(2)));
     }},
    {QuiboHost::CONFIG_READ_STRING, kOwnerThread, andText(refuseNothing(), 2, 3, 4),
     [](QuiboHostI&, HostCall& call) {
         // Refused, the buffer in argument 2, of length argument 3, receives the caller's default
         // text from argument 4, or "" when that is null.
         pluginConfigReadString(call.textArg(0), call.textArg(1), call.bufferArg(2), call.intArg(3), call.textArg(4));
     }},
    {QuiboHost::CONFIG_WRITE_INT, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         // The first int argument is passed straight through to the write; refused, the result is
         // 0.
         call.setInt(pluginConfigWriteInt(call.intArg(0), call.textArg(1), call.textArg(2), call.intArg(3)));
     }},
    {QuiboHost::CONFIG_WRITE_STRING, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         call.setInt(pluginConfigWriteString(call.intArg(0), call.textArg(1), call.textArg(2), call.textArg(3)));
     }},
    {QuiboHost::CONFIG_REMOVE_SECTION, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) { call.setInt(pluginConfigRemoveSection(call.intArg(0), call.textArg(1))); }},
    // Without a result variable the token would be lost, and the session
    // with it: every later save of the program would find the store busy.
    {QuiboHost::CONFIG_BEGIN_EDIT, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         if (call.hasResult())
             call.setInt(pluginConfigBeginEdit());
     }},
    {QuiboHost::CONFIG_COMMIT, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) { call.setInt(pluginConfigCommit(call.intArg(0))); }},
    {QuiboHost::UTIL_TEXT_MATCHES, kAnyThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         call.setInt(textMatchesForPlugin(call.textArg(0), call.textArg(1), call.intArg(2)));
     }},
    {QuiboHost::CLIPBOARD_BEGIN, kOwnerThread, refuseInt(0),
     [](QuiboHostI& host, HostCall& call) { call.setInt(host.clipboardBegin(call.textArg(0))); }},
    {QuiboHost::CLIPBOARD_SET_DATA, kOwnerThread, refuseInt(0),
     [](QuiboHostI& host, HostCall& call) {
         // The HANDLE is read with 64 bits, like any handle argument.
         call.setInt(host.clipboardSetData(call.intArg(0), call.arg<HANDLE>(1)));
     }},
    {QuiboHost::CLIPBOARD_SET_BITMAP, kOwnerThread, refuseInt(0),
     [](QuiboHostI& host, HostCall& call) {
         call.setInt(host.clipboardSetBitmap(call.intArg(0), call.intArg(1), call.pointerArg(2)));
     }},
    {QuiboHost::CLIPBOARD_END, kOwnerThread, refuseNothing(), [](QuiboHostI& host, HostCall&) { host.clipboardEnd(); }},
    {QuiboHost::CLIPBOARD_SET_TEXT, kOwnerThread, refuseInt(0),
     [](QuiboHostI& host, HostCall& call) { call.setInt(host.clipboardSetText(call.textArg(0))); }},
    {QuiboHost::APP_RESTART, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) { call.setInt(restartForPlugin()); }},
    {QuiboHost::PATH_GET_PLUGIN_DATA_DIR, kOwnerThread, refusePointer(),
     [](QuiboHostI& host, HostCall& call) {
         call.setPointer(host.pluginDataFolderForPlugin(call.textArg(0)));
     }},
    {QuiboHost::NOTIFY_SHOW_PROGRESS, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         call.setInt(showProgressForPlugin(call.textArg(0), call.textArg(1), call.intArg(2),
                                           call.arg<PluginNoticeCallback>(3), call.pointerArg(4)));
     }},
    {QuiboHost::NOTIFY_UPDATE_PROGRESS, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) {
         updateProgressForPlugin(call.intArg(0), call.textArg(1), call.intArg(2));
     }},
    {QuiboHost::MENU_DRAW_ITEM_BACKGROUND, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) {
         // Bool arguments arrive as 32-bit ints, so any nonzero value counts as true; argument 1
         // is the rectangle read, argument 3 the one written.
         drawItemBackgroundForPlugin(call.arg<HDC>(0), call.arg<const RECT*>(1), call.intArg(2) != 0,
                                     call.arg<RECT*>(3));
     }},
    {QuiboHost::MENU_GET_COLOR, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         // The COLORREF is stored in the 32-bit int result unchanged bit for bit.
         call.setInt(static_cast<int32_t>(menuColorForPlugin(call.arg<HWND>(0), call.intArg(1) != 0)));
     }},
    {QuiboHost::MENU_IS_GRAPHICAL, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) { call.setInt(isGraphicalMenuForPlugin()); }},
    {QuiboHost::APP_SET_WINDOW_ICONS, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { setWindowIconsForPlugin(call.arg<HWND>(0)); }},
    {QuiboHost::NOTIFY_CLEAR_ACTIONS, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { clearNoticeActionsForPlugin(call.intArg(0)); }},
    {QuiboHost::NOTIFY_ADD_ACTION, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         call.setInt(addNoticeActionForPlugin(call.intArg(0), call.textArg(1), call.arg<PluginNoticeActionCallback>(2),
                                              call.pointerArg(3)));
     }},
    {QuiboHost::APP_BRING_TO_FRONT, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { bringToFrontForPlugin(call.arg<HWND>(0)); }},
    {QuiboHost::MENU_GET_METRICS, kOwnerThread, refusePointer(),
     [](QuiboHostI&, HostCall& call) {
         // Converting to the Dispatchable base before storing makes the result the base
         // subobject's address, which under multiple inheritance can differ from the derived
         // object's.
         call.setPointer(static_cast<Dispatchable*>(menuMetricsForPlugin()));
     }},
    {QuiboHost::ENTRY_ADD_TEXT_FROM, kOwnerThread, refuseInt(-1),
     [](QuiboHostI& host, HostCall& call) {
         // The FROM variants pass the extra text and int to the same host methods the plain codes
         // call with null and 0.
         call.setInt(host.addTextEntry(call.textArg(0), call.textArg(1), call.intArg(2)));
     }},
    {QuiboHost::ENTRY_ADD_BITMAP_FROM, kOwnerThread, refuseInt(-1),
     [](QuiboHostI& host, HostCall& call) {
         call.setInt(host.addBitmapEntry(call.intArg(0), call.intArg(1), call.pointerArg(2), call.textArg(3),
                                         call.intArg(4)));
     }},
    {QuiboHost::ENTRY_ADD_FILE_LIST_FROM, kOwnerThread, refuseInt(-1),
     [](QuiboHostI& host, HostCall& call) {
         call.setInt(host.addFileListEntry(call.textArg(0), call.textArg(1), call.intArg(2)));
     }},
    {QuiboHost::ENTRY_ADD_GENERIC_FROM, kOwnerThread, refuseInt(-1),
     [](QuiboHostI& host, HostCall& call) {
         call.setInt(host.addGenericEntry(call.textArg(0), call.pointerArg(1), call.intArg(2), call.textArg(3),
                                          call.intArg(4)));
     }},
    {QuiboHost::CLIPBOARD_SET_NAMED_DATA, kOwnerThread, refuseInt(0),
     [](QuiboHostI& host, HostCall& call) {
         call.setInt(host.clipboardSetNamedData(call.textArg(0), call.arg<HANDLE>(1)));
     }},
    {QuiboHost::CLIPBOARD_SET_FILE_LIST, kOwnerThread, refuseInt(0),
     [](QuiboHostI& host, HostCall& call) { call.setInt(host.clipboardSetFileList(call.textArg(0))); }},
    {QuiboHost::FACET_ADD_FORMAT_BY_ID, kAnyThread, refuseInt(-1),
     [](QuiboHostI& host, HostCall& call) {
         // Like FACET_ADD_FORMAT, but the format is given as an int in argument 1 instead of a
         // name.
         call.setInt(host.addFacetFormatById(call.intArg(0), call.intArg(1), call.pointerArg(2), call.intArg(3)));
     }},
    {QuiboHost::SETTINGS_GET_PREVIEW_OPTION, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) { call.setInt(previewOptionForPlugin(call.intArg(0))); }},
    {QuiboHost::APP_PASTE_INTO_FOREGROUND, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall&) { pasteIntoForegroundForPlugin(); }},
    {QuiboHost::MENU_GET_COLOR_EX, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         // Adds a third int argument to what MENU_GET_COLOR passes; the color is stored in the
         // result unchanged.
         call.setInt(static_cast<int32_t>(
             menuColorExForPlugin(call.arg<HWND>(0), call.intArg(1) != 0, call.intArg(2))));
     }},
    {QuiboHost::THEME_IS_DARK, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) { call.setInt(isDarkForPlugin()); }},
    {QuiboHost::THEME_GET_CONTRAST_MODE, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) { call.setInt(contrastModeForPlugin()); }},
    {QuiboHost::SETTINGS_GET_HOST_INT_BASIC, kOwnerThread, refuseWithCallerDefault(1),
     [](QuiboHostI&, HostCall& call) { call.setInt(hostSettingForPlugin(call.textArg(0), call.intArg(1), 0)); }},
    {QuiboHost::SETTINGS_GET_HOST_STRING, kOwnerThread, andText(refuseNothing(), 1, 2, 3),
     [](QuiboHostI&, HostCall& call) {
         // Refused, the buffer in argument 1, of length argument 2, receives the default text in
         // argument 3.
         hostSettingTextForPlugin(call.textArg(0), call.bufferArg(1), call.intArg(2), call.textArg(3));
     }},
    {QuiboHost::HOTKEY_REGISTER_WITH_CALLBACK, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         // Reads ten arguments by position: a name, a window, five ints, a text, the callback and
         // its context pointer; every index must match the code's parameter list.
         call.setInt(registerHotkeyForPlugin(call.textArg(0), call.arg<HWND>(1), call.intArg(2), call.intArg(3),
                                             call.intArg(4), call.textArg(5), call.intArg(6), call.intArg(7),
                                             call.arg<PluginHotkeyCallback>(8), call.pointerArg(9)));
     }},
    {QuiboHost::HOTKEY_QUERY, kOwnerThread, andZeroOuts(refuseInt(0), 0x1C),
     [](QuiboHostI&, HostCall& call) {
         // Refused, mask 0x1C sets bits 2, 3 and 4, so the three int outputs in arguments 2 to 4
         // are zeroed and the result is 0.
         call.setInt(queryHotkeyForPlugin(call.textArg(0), call.intArg(1), call.arg<int*>(2), call.arg<int*>(3),
                                          call.arg<int*>(4)));
     }},
    {QuiboHost::HOTKEY_SET, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         call.setInt(setHotkeyForPlugin(call.textArg(0), call.intArg(1), call.intArg(2), call.intArg(3),
                                        call.intArg(4)));
     }},
    {QuiboHost::HOTKEY_REMOVE, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { removeHotkeyForPlugin(call.textArg(0), call.intArg(1)); }},
    {QuiboHost::UTIL_HASH64, kAnyThread, refuseWithWidth(HostWidth::U64),
     [](QuiboHostI&, HostCall& call) { call.setU64(hash64ForPlugin(call.pointerArg(0), call.intArg(1))); }},
    {QuiboHost::MENU_DRAW_TEXT, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) {
         drawTextForPlugin(call.arg<HDC>(0), call.textArg(1), call.arg<const RECT*>(2), call.intArg(3),
                           call.arg<COLORREF>(4));
     }},
    {QuiboHost::MENU_MAKE_OPAQUE, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) {
         makeOpaqueForPlugin(call.arg<HDC>(0), call.arg<const RECT*>(1));
     }},
    {QuiboHost::SNAPSHOT_PUBLISH_NAME, kOwnerThread, refuseInt(HostRefused),
     [](QuiboHostI& host, HostCall& call) {
         // Refused, the result is HostRefused itself rather than 0; the name is read from argument
         // 0 and a 64-bit value from argument 1.
         call.setInt(host.registry().publishName(call.textArg(0), call.u64Arg(1)));
     }},
    {QuiboHost::SNAPSHOT_OPEN, kOwnerThread, andStatus(refusePointer(), 2),
     [](QuiboHostI& host, HostCall& call) {
         // The status pointer in argument 2 goes to openSnapshot; refused, it receives HostRefused
         // and the result is null.
         call.setPointer(static_cast<Dispatchable*>(
             host.openSnapshot(call.textArg(0), call.intArg(1), static_cast<int*>(call.pointerArg(2)))));
     }},
    {QuiboHost::SNAPSHOT_RELEASE, kOwnerThread, refuseNothing(),
     [](QuiboHostI& host, HostCall& call) { host.registry().releaseSnapshot(call.pointerArg(0)); }},
    {QuiboHost::CONTENT_ACCESS_RELEASE, kOwnerThread, refuseNothing(),
     [](QuiboHostI& host, HostCall& call) { host.registry().releaseContentAccess(call.pointerArg(0)); }},
    {QuiboHost::THEME_GET_MENU_COLOR, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         call.setInt(static_cast<int32_t>(menuBackgroundForWindowForPlugin(call.arg<HWND>(0))));
     }},
    {QuiboHost::THEME_GET_MENU_BACKGROUND, kOwnerThread, refuseInt(0),
     [](QuiboHostI&, HostCall& call) {
         call.setInt(static_cast<int32_t>(menuBackgroundNowForPlugin()));
     }},
    {QuiboHost::HOSTED_OPEN_COLLECTION, kOwnerThread, refusePointer(),
     [](QuiboHostI& host, HostCall& call) {
         // The storage mode comes from currentStorageMode() on the host side, not from the caller;
         // argument 3 is read with 32 bits.
         call.setPointer(static_cast<Dispatchable*>(host.hostedEntries().openCollection(
             call.textArg(0), call.textArg(1), call.intArg(2), call.arg<uint32_t>(3), call.intArg(4),
             currentStorageMode())));
     }},
    {QuiboHost::HOSTED_RELEASE_ENTRY, kOwnerThread, refuseNothing(),
     [](QuiboHostI& host, HostCall& call) { host.hostedEntries().releaseEntryHandle(call.pointerArg(0), call.textArg(1)); }},
    {QuiboHost::HOSTED_RELEASE_GENERATION, kOwnerThread, refuseNothing(),
     [](QuiboHostI& host, HostCall& call) {
         // Both release codes pass argument 1's text along with the handle.
         host.hostedEntries().releaseGenerationHandle(call.pointerArg(0), call.textArg(1));
     }},
    {QuiboHost::CONFIG_OPEN_PLUGINS_PAGE, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { openConfigPageForPlugin(call.intArg(0)); }},
    {QuiboHost::SETTINGS_GET_HOST_INT, kOwnerThread, refuseWithCallerDefault(1),
     [](QuiboHostI&, HostCall& call) {
         // Unlike SETTINGS_GET_HOST_INT_BASIC, which passes 0, this passes the caller's argument 2
         // as the third value; both refuse with argument 1 as the result.
         call.setInt(hostSettingForPlugin(call.textArg(0), call.intArg(1), call.intArg(2)));
     }},
    {QuiboHost::ENTRY_DESCRIBE_TEXT, kAnyThread, andText(refuseInt(0), 1, 2),
     [](QuiboHostI&, HostCall& call) {
         // The text and bitmap descriptions may run on any thread, while the file-list and generic
         // ones are kept to the owner thread.
         call.setInt(describeTextForPlugin(call.textArg(0), call.bufferArg(1), call.intArg(2)));
     }},
    {QuiboHost::ENTRY_DESCRIBE_BITMAP, kAnyThread, andText(refuseInt(0), 2, 3),
     [](QuiboHostI&, HostCall& call) {
         call.setInt(describeBitmapForPlugin(call.intArg(0), call.intArg(1), call.bufferArg(2), call.intArg(3)));
     }},
    {QuiboHost::ENTRY_DESCRIBE_FILES, kOwnerThread, andText(refuseInt(0), 1, 2),
     [](QuiboHostI&, HostCall& call) {
         call.setInt(describeFilesForPlugin(call.textArg(0), call.bufferArg(1), call.intArg(2)));
     }},
    {QuiboHost::ENTRY_DESCRIBE_GENERIC, kOwnerThread, andText(refuseInt(0), 3, 4),
     [](QuiboHostI&, HostCall& call) {
         call.setInt(describeGenericForPlugin(call.textArg(0), call.pointerArg(1), call.intArg(2), call.bufferArg(3),
                                              call.intArg(4)));
     }},
    {QuiboHost::APP_EXCLUDE_FROM_CAPTURE, kOwnerThread, refuseNothing(),
     [](QuiboHostI&, HostCall& call) { excludeFromCaptureForPlugin(call.arg<HWND>(0)); }},
};

// Uses >= so that a duplicate code fails the check as well as a code out of order.
constexpr bool hostCodesAscending()
{
    for (size_t i = 1; i < std::size(kHostCodes); ++i) {
        if (kHostCodes[i - 1].code >= kHostCodes[i].code)
            return false;
    }
    return true;
}

// Adding or removing a row means changing this count too.
static_assert(std::size(kHostCodes) == 101, "the host answers exactly 101 codes");
static_assert(hostCodesAscending(), "findHostCode searches the codes in ascending order");

}

const HostCodeRow* findHostCode(int code)
{
    const HostCodeRow* end = std::end(kHostCodes);
    // Binary search for the first row whose code is not below the one sought; the order it needs
    // is checked at compile time.
    const HostCodeRow* row = std::lower_bound(std::begin(kHostCodes), end, code,
                                              [](const HostCodeRow& r, int c) { return r.code < c; });
    // A code between two rows lands on the larger one and fails the equality test, and a code
    // above every row gives end; both give null.
    return row != end && row->code == code ? row : nullptr;
}

int hostCodeCount()
{
    return static_cast<int>(std::size(kHostCodes));
}

// No bounds check: i must be in 0 to hostCodeCount() - 1.
const HostCodeRow& hostCodeAt(int i)
{
    return kHostCodes[i];
}

void applyHostRefusal(const HostRefusal& refusal, HostCall& call)
{
    switch (refusal.width) {
    case HostWidth::None:
        break;
    case HostWidth::Int32:
        // A non-negative defaultArg takes precedence over the fixed value.
        call.setInt(refusal.defaultArg >= 0 ? call.intArg(refusal.defaultArg) : refusal.value);
        break;
    case HostWidth::U16:
        call.setU16(0);
        break;
    case HostWidth::Pointer:
        call.setPointer(nullptr);
        break;
    case HostWidth::U64:
        call.setU64(0);
        break;
    }
    // Runs after the result is written and independently of it, so a refusal can both set a result
    // and fill a buffer, as the UTF-8 and describe codes do.
    if (refusal.textOut >= 0) {
        copyTextToBuffer(call.bufferArg(refusal.textOut), call.intArg(refusal.textLength),
                         refusal.textDefault >= 0 ? call.textArg(refusal.textDefault) : "");
    }
    // A null status pointer is skipped by setIntOut, so nothing is written for it.
    if (refusal.statusOut >= 0)
        call.setIntOut(refusal.statusOut, HostRefused);
    // Checks each of the 8 mask bits; each set bit zeroes one int output, skipping a null pointer.
    for (int i = 0; i < 8; ++i) {
        if ((refusal.zeroOuts & (1u << i)) != 0)
            call.setIntOut(i, 0);
    }
}
