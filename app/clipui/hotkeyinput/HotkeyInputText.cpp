/*
 * Builds the text a hotkey input control shows: the modifiers in the order Win, Ctrl, Shift, Alt,
 * each followed by " + ", then the key's name, or "None" when nothing is set. While a combination
 * is being captured, or when the value is zero, the held modifiers are shown with no key;
 * otherwise the modifiers come from the value's high byte. A key's name comes from a fixed table
 * first, then from the keyboard layout through GetKeyNameTextW, and last from the key data printed
 * in hexadecimal.
 */
#include "clipui/hotkeyinput/HotkeyInputState.h"

#include "base/Utf8FromWide.h"
#include "base/string/EncodedStr.h"
#include "base/string/String.h"

namespace {

constexpr int kMaxHotkeyTextCharacters = 1023;
constexpr char kModifierJoin[] = " + ";
// sizeof counts the terminating zero, so this is 3, the length of " + ".
constexpr int kModifierJoinCharacters = sizeof(kModifierJoin) - 1;

// Keys whose names keyboard layouts leave out or word differently.
struct NamedKey
{
    unsigned key;
    const char* text;
};

constexpr NamedKey kNamedKeys[] = {
    {VK_SLEEP, "Sleep"},
    {VK_BROWSER_BACK, "Browser Back"},
    {VK_BROWSER_FORWARD, "Browser Forward"},
    {VK_BROWSER_REFRESH, "Browser Refresh"},
    {VK_BROWSER_STOP, "Browser Stop"},
    {VK_BROWSER_SEARCH, "Browser Search"},
    {VK_BROWSER_FAVORITES, "Browser Favorites"},
    {VK_BROWSER_HOME, "Browser Home"},
    {VK_VOLUME_MUTE, "Volume Mute"},
    {VK_VOLUME_DOWN, "Volume Down"},
    {VK_VOLUME_UP, "Volume Up"},
    {VK_MEDIA_NEXT_TRACK, "Next Track"},
    {VK_MEDIA_PREV_TRACK, "Previous Track"},
    {VK_MEDIA_STOP, "Stop"},
    {VK_MEDIA_PLAY_PAUSE, "Play/Pause"},
    {VK_LAUNCH_MAIL, "Launch Mail"},
    {VK_LAUNCH_MEDIA_SELECT, "Launch Media select"},
    {VK_LAUNCH_APP1, "Launch App1"},
    {VK_LAUNCH_APP2, "Launch App2"},
};

const char* namedKeyText(unsigned key)
{
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key)
            return named.text;
    }
    return nullptr;
}

// The layout's name for the key data of a key message; empty when it has
// none.
String keyDataName(uint32_t keyData)
{
    // GetKeyNameTextW returns the number of characters copied and 0 when the layout has no name,
    // in which case the result stays empty.
    wchar_t name[64] = {};
    String text;
    if (GetKeyNameTextW(static_cast<LONG>(keyData), name, 64) > 0)
        utf8FromWide(name, text);
    return text;
}

String modifierKeyName(unsigned virtualKey)
{
    // The scan code from MapVirtualKeyW is shifted into bits 16-23, the layout of a key message's
    // lParam that GetKeyNameTextW reads, with the extended bit left clear.
    return keyDataName(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC) << 16);
}

String keyText(const HotkeyInputState& state)
{
    // The table is looked up by the value's low byte, the virtual key, so its wording wins over
    // any name the layout has.
    if (const char* named = namedKeyText(state.value & 0xFF))
        return String(named);
    String name = keyDataName(state.keyData);
    if (name.isEmpty())
        name = StringPrintf("0x%X", state.keyData);
    return name;
}

}

void renderHotkeyInputText(HWND control, const HotkeyInputState& state)
{
    const bool capturing = state.capturing != 0;
    // Example: value 0x0241, not capturing, gives modifiers 0x02, Ctrl only, and key 0x41.
    const uint32_t modifiers = capturing || state.value == 0 ? state.heldModifiers : (state.value >> 8) & 0xFF;
    String text;
    if ((modifiers & kHotkeyInputWin) != 0)
        text = StringFromPieces("WIN", kModifierJoin);
    const struct
    {
        uint32_t flag;
        unsigned key;
    } modifierKeys[] = {{kHotkeyInputCtrl, VK_CONTROL}, {kHotkeyInputShift, VK_SHIFT}, {kHotkeyInputAlt, VK_MENU}};
    for (const auto& modifier : modifierKeys) {
        if ((modifiers & modifier.flag) != 0)
            text = StringFromPieces(text.getValue(), modifierKeyName(modifier.key).getValue(), kModifierJoin);
    }
    // Each modifier piece ends with " + ". With a key, the name follows it; without one, the
    // trailing joiner is cut by passing minus its length, so Ctrl alone shows as the Ctrl name
    // with no joiner.
    if (!capturing && (state.value & 0xFF) != 0)
        text.cat(keyText(state).getValue());
    else if (!text.isEmpty())
        text.truncChars(-kModifierJoinCharacters);
    if (text.isEmpty())
        text = "None";
    text.truncChars(kMaxHotkeyTextCharacters);

    const EncodedStr wide(text.getValue());
    SetWindowTextW(control, wide.wideOrDefault(L""));
    const int end = GetWindowTextLengthW(control);
    // Equal start and end collapse the selection to a caret after the last character.
    SendMessageW(control, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
}
