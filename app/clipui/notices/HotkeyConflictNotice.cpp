/*
 * Keeps the hotkey-conflict notice in step with the hotkeys that failed to register.
 * reportHotkeyConflicts probes the bindings it is asked for and posts the notice.
 * refreshHotkeyConflictNotice closes the notice when no unacknowledged conflict remains, or posts
 * it again when its text changed. Both build the text with hotkeyConflictText and record it in
 * g_conflictText and in the kRaisedHotkeyConflict bit of g_noticeRaised, which refresh checks so
 * it does not post the same text twice.
 */
#include "clipui/notices/Notices.h"

#include "clipui/MainWindowHandle.h"
#include "clipui/ProgramHotkeys.h"
#include "clipui/notices/NoticeKinds.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Text of the notice last posted; it is emptied when the conflict clears.
String g_conflictText;
// Set only by reportHotkeyConflicts; nothing in this file clears it.
bool g_conflictRaisedByDialog = false;

namespace {

constexpr int kNamesShown = 6;
constexpr const char* kConflictTitle = "Hotkey conflict detected";

void raiseConflictNotice(const String& text)
{
    g_noticeRaised |= kRaisedHotkeyConflict;
    g_conflictText = text;
    postNotice(kNoticeHotkeyConflict, kConflictTitle, text.getValue());
}

}

// Empty names are dropped and the rest sorted with strcmp, which orders by byte and is
// case-sensitive. At most kNamesShown names are listed: 8 names show the first 6 followed by ", +2
// more". When no name is left, the general text is returned.
String hotkeyConflictText(const String* names, int count)
{
    std::vector<const char*> sorted;
    for (int i = 0; i < count; ++i) {
        if (!names[i].isEmpty())
            sorted.push_back(names[i].getValue());
    }
    if (sorted.empty())
        return String("A Quibo hotkey couldn't be registered (another app may already use it). Click here to resolve it.");
    std::sort(sorted.begin(), sorted.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    String text(sorted.size() == 1 ? "This Quibo hotkey couldn't be registered: "
                                   : "These Quibo hotkeys couldn't be registered: ");
    const int shown = std::min(static_cast<int>(sorted.size()), kNamesShown);
    for (int i = 0; i < shown; ++i) {
        if (i > 0)
            text.cat(", ");
        text.cat(sorted[static_cast<size_t>(i)]);
    }
    if (static_cast<int>(sorted.size()) > kNamesShown)
        text.cat(StringPrintf(", +%d more", static_cast<int>(sorted.size()) - kNamesShown).getValue());
    text.cat(". Click here to resolve.");
    return text;
}

void refreshHotkeyConflictNotice()
{
    if (g_notificationManager == nullptr || g_hwnd == nullptr)
        return;
    // With no conflict left, the bit and the text are cleared before closing, so a later conflict
    // posts afresh.
    if (!hasUnacknowledgedHotkeyConflict(hotkeyList())) {
        g_noticeRaised &= ~static_cast<uint32_t>(kRaisedHotkeyConflict);
        g_conflictText = "";
        closeNotice(kNoticeHotkeyConflict);
        return;
    }
    String names[kMaxHotkeyDefinitions];
    const String text = hotkeyConflictText(names, failedHotkeyNames(names, kMaxHotkeyDefinitions));
    // The same text is already showing, so nothing is posted.
    if ((g_noticeRaised & kRaisedHotkeyConflict) != 0 && text.equals(g_conflictText.getValueSafe()))
        return;
    raiseConflictNotice(text);
}

void reportHotkeyConflicts(uint32_t slotMask, bool includeNumberHotkeys)
{
    HotkeyDefinition definitions[kMaxHotkeyDefinitions];
    const int count = defineHotkeys(definitions, kMaxHotkeyDefinitions);
    String names[kMaxHotkeyDefinitions];
    int conflicts = 0;
    for (int i = 0; i < count; ++i) {
        const HotkeyDefinition& binding = definitions[i];
        // Ids below 32 count when their bit is set in slotMask. Higher ids count only when they
        // are number hotkeys (kFirstNumberHotkey or above) and includeNumberHotkeys is true.
        // Low-level bindings and bindings without a key are skipped.
        const bool asked = binding.id < 32 ? (slotMask & (1u << binding.id)) != 0
                                           : binding.id >= kFirstNumberHotkey && includeNumberHotkeys;
        if (!asked || binding.lowLevel != 0 || binding.key == 0)
            continue;
        // A binding conflicts when the probe reports it, or when another definition has the same
        // key and modifiers.
        bool conflict = probeHotkey(binding.modifiers, binding.key);
        for (int j = 0; j < count && !conflict; ++j)
            conflict = j != i && definitions[j].key == binding.key && definitions[j].modifiers == binding.modifiers;
        if (conflict)
            names[conflicts++] = binding.name;
    }
    if (conflicts == 0)
        return;
    g_conflictRaisedByDialog = true;
    raiseConflictNotice(hotkeyConflictText(names, conflicts));
}
