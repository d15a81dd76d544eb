/*
 * Tests for the hotkeys configuration page. Each test seeds the working copy through working(),
 * opens the page with OpenPage or runPageModally, acts on its controls, and then checks the
 * working copy, the control states and the changes() counter. The one test that types real keys
 * runs the page modally. There, the script reads the working copy back through onDialogThread, so
 * every read happens on the dialog's own thread while the script is driving input.
 */
#include "PageTestSupport.h"

#include "dialogs/config/BuiltInPages.h"
#include "dialogs/config/ConfigPageIds.h"
#include "fixtures/dialogs/DialogScript.h"
#include "hotkeys/HotkeyControlValue.h"

#include <string>
#include <vector>

namespace {

class HotkeysPage : public ConfigPageTest
{
};

// Both fields default to -1, so a slot that was never read stays distinguishable from a cleared
// slot, which reads {0, 0}.
struct SlotValue
{
    int key = -1;
    int modifiers = -1;
};

} // namespace

TEST_F(HotkeysPage, KeysTypedIntoAControlLandInItsSlotAndMnemonicsOfOtherControlsDoNothing)
{
    // Slots 1 and 2 start non-zero so that Backspace clearing slot 1 to {0, 0} is visible. The
    // paste-item modifiers start at MOD_WIN so the Alt+O case can show that the Control box was
    // left alone.
    working().hotkey_key[1] = VK_INSERT;
    working().hotkey_mod[1] = MOD_WIN;
    working().hotkey_key[2] = VK_F9;
    working().hotkey_mod[2] = 0;
    working().usehotkeynums = 1;
    working().hotkeynums_mod = MOD_WIN;

    struct KeyCase
    {
        const char* name;
        int control;
        int slot;
        std::vector<KeyEvent> keys;
        SlotValue expected;
    };
    // The cases run in order on a single opening of the page; each one focuses its control, types,
    // and then reads that control's slot.
    const std::vector<KeyCase> cases = {
        {"a capture",
         IDC_HOTKEY_SECONDARY_MENU,
         2,
         keyPress({VK_CONTROL, VK_SHIFT, 'V'}),
         {'V', MOD_CONTROL | MOD_SHIFT}},
        {"Backspace clears", IDC_HOTKEY_PRIMARY_MENU, 1, keyPress({VK_BACK}), {0, 0}},
        // "C&ontrol" of the paste-item hotkeys.
        {"Alt with another control's mnemonic", IDC_HOTKEY_PRIMARY_MENU, 1, keyPress({VK_MENU, 'O'}), {'O', MOD_ALT}},
    };
    std::vector<bool> sent(cases.size(), false);
    std::vector<SlotValue> values(cases.size());
    // Both values start opposite to what the test expects, so a script that stops early fails the
    // final checks instead of passing by default.
    int pasteItemModifiers = -1;
    bool controlBoxTicked = true;
    const bool shown = runPageModally(IDD_HOTKEYS_PAGE, hotkeysPageProc, [&](HWND host, HWND page) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const KeyCase& c = cases[i];
            // If a control never becomes ready, the script returns, and every later sent[i] stays
            // false and fails its EXPECT_TRUE.
            if (!readyForKeys(host, GetDlgItem(page, c.control)))
                return;
            sent[i] = sendKeys(c.keys);
            onDialogThread(host, [&] {
                values[i] = SlotValue{working().hotkey_key[c.slot], working().hotkey_mod[c.slot]};
            });
        }
        onDialogThread(host, [&] {
            pasteItemModifiers = working().hotkeynums_mod;
            controlBoxTicked = IsDlgButtonChecked(page, IDC_PASTE_ITEMS_CTRL) == BST_CHECKED;
        });
    });
    ASSERT_TRUE(shown);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(sent[i]);
        EXPECT_EQ(values[i].key, cases[i].expected.key);
        EXPECT_EQ(values[i].modifiers, cases[i].expected.modifiers);
    }
    // Alt+O was captured as 'O' with MOD_ALT in slot 1, rather than reaching the "C&ontrol" box.
    // So the paste-item modifiers stay MOD_WIN and the box stays unticked.
    EXPECT_EQ(pasteItemModifiers, MOD_WIN);
    EXPECT_FALSE(controlBoxTicked);
    // Only the presence of a change is required here; the exact count depends on how many messages
    // the typed keys produce.
    EXPECT_GT(changes(), 0);
}

TEST_F(HotkeysPage, FillsItsControlsFromTheWorkingCopyWithoutMarkingAChange)
{
    working().hotkey_key[12] = VK_DELETE;
    working().hotkey_mod[12] = MOD_CONTROL;
    working().usehotkeynums = 1;
    working().hotkeynums_mod = MOD_SHIFT | MOD_ALT;
    working().hotkeynums_pad = 0;
    const OpenPage page(IDD_HOTKEYS_PAGE, hotkeysPageProc);
    ASSERT_NE(page.page(), nullptr);
    // The control reports its value packed the same way packHotkeyControlValue packs VK_DELETE
    // with MOD_CONTROL.
    EXPECT_EQ(SendDlgItemMessageW(page.page(), IDC_HOTKEY_CLEAR_BITMAPS, WM_GETHOTKEY, 0, 0),
              static_cast<LRESULT>(packHotkeyControlValue(VK_DELETE, MOD_CONTROL)));
    // With hotkeynums_mod set to MOD_SHIFT | MOD_ALT, only the Shift and Alt boxes are ticked, and
    // hotkeynums_pad 0 leaves the keypad box unticked.
    EXPECT_FALSE(page.ticked(IDC_PASTE_ITEMS_CTRL));
    EXPECT_TRUE(page.ticked(IDC_PASTE_ITEMS_SHIFT));
    EXPECT_TRUE(page.ticked(IDC_PASTE_ITEMS_ALT));
    EXPECT_FALSE(page.ticked(IDC_PASTE_ITEMS_WIN));
    EXPECT_FALSE(page.ticked(IDC_PASTE_ITEMS_KEYPAD));
    EXPECT_TRUE(page.ticked(IDC_PASTE_ITEMS));
    // Filling the controls during initialisation must not call markChanged.
    EXPECT_EQ(changes(), 0);
}

TEST_F(HotkeysPage, UntickingPasteItemsDisablesItsSevenControlsAndKeepsTheirValues)
{
    working().usehotkeynums = 1;
    working().hotkeynums_mod = MOD_CONTROL | MOD_WIN;
    working().hotkeynums_pad = 1;
    const OpenPage page(IDD_HOTKEYS_PAGE, hotkeysPageProc);
    const int controls[] = {IDC_PASTE_ITEMS_CTRL,      IDC_PASTE_ITEMS_SHIFT, IDC_PASTE_ITEMS_KEYPAD,
                            IDC_PASTE_ITEMS_ALT,       IDC_PASTE_ITEMS_WIN,   IDC_PASTE_ITEMS_KEYS_TEXT,
                            IDC_PASTE_ITEMS_ORDER_TEXT};
    for (int id : controls)
        EXPECT_TRUE(page.enabled(id)) << id;

    // The first click turns usehotkeynums from 1 to 0 and counts one change. The seven controls
    // are only disabled, so hotkeynums_mod, hotkeynums_pad and their tick marks keep their values.
    page.click(IDC_PASTE_ITEMS);
    EXPECT_EQ(working().usehotkeynums, 0);
    for (int id : controls)
        EXPECT_FALSE(page.enabled(id)) << id;
    EXPECT_EQ(working().hotkeynums_mod, MOD_CONTROL | MOD_WIN);
    EXPECT_EQ(working().hotkeynums_pad, 1);
    EXPECT_TRUE(page.ticked(IDC_PASTE_ITEMS_CTRL));
    EXPECT_TRUE(page.ticked(IDC_PASTE_ITEMS_KEYPAD));
    EXPECT_EQ(changes(), 1);

    page.click(IDC_PASTE_ITEMS);
    EXPECT_EQ(working().usehotkeynums, 1);
    for (int id : controls)
        EXPECT_TRUE(page.enabled(id)) << id;
}

TEST_F(HotkeysPage, TheModifierBoxesRebuildThePasteItemModifiers)
{
    working().usehotkeynums = 1;
    working().hotkeynums_mod = 0;
    working().hotkeynums_pad = 0;
    const OpenPage page(IDD_HOTKEYS_PAGE, hotkeysPageProc);
    const struct
    {
        int box;
        int modifiers;
    } clicks[] = {
        {IDC_PASTE_ITEMS_CTRL, MOD_CONTROL},
        {IDC_PASTE_ITEMS_SHIFT, MOD_CONTROL | MOD_SHIFT},
        {IDC_PASTE_ITEMS_WIN, MOD_CONTROL | MOD_SHIFT | MOD_WIN},
        {IDC_PASTE_ITEMS_ALT, MOD_CONTROL | MOD_SHIFT | MOD_WIN | MOD_ALT},
        {IDC_PASTE_ITEMS_CTRL, MOD_SHIFT | MOD_WIN | MOD_ALT},
    };
    int expectedChanges = 0;
    // Each click toggles one bit and counts exactly one change. Starting from 0, Ctrl, Shift, Win
    // and Alt build up all four bits, and the second Ctrl click removes MOD_CONTROL, leaving
    // MOD_SHIFT | MOD_WIN | MOD_ALT.
    for (const auto& c : clicks) {
        page.click(c.box);
        EXPECT_EQ(working().hotkeynums_mod, c.modifiers) << c.box;
        EXPECT_EQ(changes(), ++expectedChanges);
    }
    // The keypad box sets hotkeynums_pad without touching the modifier bits built above.
    page.click(IDC_PASTE_ITEMS_KEYPAD);
    EXPECT_EQ(working().hotkeynums_pad, 1);
    EXPECT_EQ(working().hotkeynums_mod, MOD_SHIFT | MOD_WIN | MOD_ALT);
}
