/*
 * Tests the hotkey conflict dialog against a live hotkey list. A fixture makes an owner window for
 * the program's hotkeys and a second window that registers chosen combinations first, so later
 * adds on those combinations fail and show up as rows. Each test sets up a DialogScript that
 * drives the open dialog: it reads rows and button states, clicks Change, Disable, Low-level, Skip
 * or "Don't ask me again", and records what it saw. The test then calls showHotkeyConflictDialog
 * and checks its result, the message boxes shown, and what the change and acknowledge callbacks
 * received. holdElsewhere must run before the matching add, or the add succeeds and no row
 * appears.
 */
#include "HotkeyInputTestSupport.h"

#include "clipui/DialogIds.h"
#include "clipui/hotkeyinput/HotkeyConflictDialog.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/dialogs/DialogScript.h"
#include "fixtures/dialogs/ScriptedMessageBoxes.h"
#include "fixtures/dialogs/SetHotkeyPicks.h"
#include "hotkeys/HotkeyList.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// The conflicts are real: a window of another "program" registers each
// combination first, so that the hotkey list's own registration fails.

namespace {

constexpr wchar_t kConflictCaption[] = L"Quibo - Hotkey conflict";
constexpr unsigned kCtrlAlt = MOD_CONTROL | MOD_ALT;
constexpr unsigned kAltShift = MOD_ALT | MOD_SHIFT;

// One call of the change callback as it arrived; compared as a whole, so tests can check the exact
// sequence, such as {1, 0, 0, 0} for a disabled hotkey.
struct Change
{
    int id;
    unsigned modifiers;
    unsigned key;
    int lowLevel;
    bool operator==(const Change&) const = default;
};

class HotkeyConflictDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        m_owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        m_other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        // An id that onChange re-adds is pushed to m_ids again, so it is removed once per entry,
        // while m_owner still exists.
        for (int id : m_ids)
            removeHotkey(hotkeyList(), m_owner, id);
        // holdElsewhere pre-increments m_otherIds, so the other window's ids are exactly 1 to
        // m_otherIds.
        for (int id = 1; id <= m_otherIds; ++id)
            UnregisterHotKey(m_other, id);
        DestroyWindow(m_owner);
        DestroyWindow(m_other);
    }

    // Another program holds the combination.
    void holdElsewhere(unsigned modifiers, unsigned key) { RegisterHotKey(m_other, ++m_otherIds, modifiers, key); }

    // One of the program's hotkeys; it fails where the combination is held.
    bool add(int id, unsigned modifiers, unsigned key, const char* name, bool changeable = true, int lowLevel = 0)
    {
        HotkeyRequest request;
        request.window = m_owner;
        request.id = id;
        request.modifiers = modifiers;
        request.key = key;
        request.name = name;
        // A null change callback is how a test makes a hotkey that the dialog may only skip.
        request.changeCallback = changeable ? onChange : nullptr;
        request.acknowledgeCallback = onAcknowledge;
        request.context = this;
        request.lowLevel = lowLevel;
        // The id is recorded before the add, so TearDown removes it even when the registration
        // fails.
        m_ids.push_back(id);
        return addHotkey(hotkeyList(), request);
    }

    const HotkeyRecord* record(int id) { return findHotkey(hotkeyList(), m_owner, id); }

    // Three failed hotkeys: First and Twin on one combination, Other on
    // another.
    void addFirstTwinAndOther()
    {
        holdElsewhere(kCtrlAlt, VK_F9);
        holdElsewhere(kAltShift, VK_F10);
        ASSERT_FALSE(add(1, kCtrlAlt, VK_F9, "First"));
        ASSERT_FALSE(add(2, kCtrlAlt, VK_F9, "Twin"));
        ASSERT_FALSE(add(3, kAltShift, VK_F10, "Other"));
    }

    // As the program's own bindings do: the binding is registered again.
    static void onChange(void* context, int id, unsigned modifiers, unsigned key, int lowLevel)
    {
        auto* self = static_cast<HotkeyConflictDialog*>(context);
        self->changes.push_back(Change{id, modifiers, key, lowLevel});
        // The old record is read before the re-add, so the new registration keeps the row's name;
        // with no record the name is empty.
        const HotkeyRecord* old = self->record(id);
        const String name = old != nullptr ? old->name : String();
        self->add(id, modifiers, key, name.getValue(), true, lowLevel);
    }

    static void onAcknowledge(void* context, int id)
    {
        static_cast<HotkeyConflictDialog*>(context)->acknowledged.push_back(id);
    }

    std::vector<Change> changes;
    std::vector<int> acknowledged;

private:
    HWND m_owner = nullptr;
    HWND m_other = nullptr;
    int m_otherIds = 0;
    std::vector<int> m_ids;
};

// Expected row text: the modifier prefix as given, the key's name from sentKeyName, then the
// hotkey's name in parentheses. For example, row(L"Alt + Shift + ", VK_F10, L"Other") ends in "
// (Other)".
std::wstring row(const wchar_t* modifiers, WORD key, const wchar_t* name)
{
    return std::wstring(modifiers) + sentKeyName(key) + L" (" + name + L")";
}

struct ButtonStates
{
    bool change = false;
    bool disable = false;
    bool lowLevel = false;
    bool skip = false;
    bool operator==(const ButtonStates&) const = default;
};

ButtonStates buttonStates(HWND dialog)
{
    return ButtonStates{isItemEnabled(dialog, IDC_CONFLICT_CHANGE), isItemEnabled(dialog, IDC_CONFLICT_DISABLE),
                        isItemEnabled(dialog, IDC_CONFLICT_LOW_LEVEL), isItemEnabled(dialog, IDC_CONFLICT_SKIP)};
}

bool rowCountIs(HWND dialog, size_t count)
{
    // Also true once the dialog window is gone, so a wait issued after the last row closes the
    // dialog returns without using the full 10000 ms.
    return waitUntil([&] { return !IsWindow(dialog) || listRows(dialog, IDC_CONFLICT_LIST).size() == count; }, 10000);
}

}

TEST_F(HotkeyConflictDialog, RowsNameEachFailedHotkeyAndTheDialogIsKnownWhileOpen)
{
    const WORD nameless = 0xFF;
    ASSERT_EQ(MapVirtualKeyW(nameless, MAPVK_VK_TO_VSC), 0u);
    holdElsewhere(kCtrlAlt, VK_F9);
    holdElsewhere(kAltShift, VK_F10);
    holdElsewhere(MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN, nameless);
    ASSERT_FALSE(add(1, kCtrlAlt, VK_F9, "First"));
    ASSERT_FALSE(add(2, kAltShift, VK_F10, "Second"));
    ASSERT_FALSE(add(3, MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN, nameless, "Third", false));
    // This add succeeds, so Working has no row and the dialog lists exactly three.
    ASSERT_TRUE(add(4, kCtrlAlt, VK_F15, "Working"));

    struct
    {
        bool known = false;
        bool icon = false;
        std::vector<std::wstring> rows;
        int selected = -1;
        ButtonStates first;
        ButtonStates third;
    } seen;
    DialogScript script(hotkeyConflictDialogWindow, [&](HWND dialog) {
        seen.known = findDialog(kConflictCaption) == dialog;
        seen.icon = SendMessageW(dialog, WM_GETICON, ICON_BIG, 0) != 0;
        seen.rows = listRows(dialog, IDC_CONFLICT_LIST);
        seen.selected = selectedListRow(dialog, IDC_CONFLICT_LIST);
        seen.first = buttonStates(dialog);
        // Row 2 is Third, the hotkey added without a change callback.
        selectListRow(dialog, IDC_CONFLICT_LIST, 2);
        seen.third = buttonStates(dialog);
        postCommand(dialog, IDCANCEL);
    });
    // Cancelled with nothing changed, so the result is false, and the dialog is no longer reported
    // once it has closed.
    EXPECT_FALSE(showHotkeyConflictDialog());
    ASSERT_TRUE(script.found());
    EXPECT_EQ(hotkeyConflictDialogWindow(), nullptr);

    EXPECT_TRUE(seen.known);
    EXPECT_TRUE(seen.icon);
    EXPECT_EQ(seen.rows, (std::vector<std::wstring>{row(L"Ctrl + Alt + ", VK_F9, L"First"),
                                                    row(L"Alt + Shift + ", VK_F10, L"Second"),
                                                    L"Ctrl + Alt + Shift + Win + Key 0xFF (Third)"}));
    EXPECT_EQ(seen.selected, 0);
    EXPECT_EQ(seen.first, (ButtonStates{true, true, true, true}));
    // Without a change callback a hotkey can only be skipped.
    EXPECT_EQ(seen.third, (ButtonStates{false, false, false, true}));
    // Closed without "Don't ask me again": nothing is acknowledged.
    EXPECT_TRUE(acknowledged.empty());
    EXPECT_EQ(record(1)->conflictAcknowledged, 0);
}

TEST_F(HotkeyConflictDialog, ChangeIsRefusedForACombinationAnotherHotkeyHoldsThenAccepted)
{
    holdElsewhere(kCtrlAlt, VK_F9);
    ASSERT_FALSE(add(1, kCtrlAlt, VK_F9, "First"));
    // Taken holds Ctrl+Alt+F15 within the program itself, so picking that combination for First
    // must be refused with the message checked below.
    ASSERT_TRUE(add(2, kCtrlAlt, VK_F15, "Taken"));
    ScriptedMessageBoxes boxes;

    constexpr wchar_t kPickerCaption[] = L"Quibo - Set hotkey for First";
    struct
    {
        HWND dialog = nullptr;
        bool okForNothing = true;
        bool refusedPicked = false;
        bool acceptedPicked = false;
    } seen;
    DialogScript script(kConflictCaption, [&](HWND dialog) {
        seen.dialog = dialog;
        // Opened from here, "Set hotkey" does not take an empty result: OK
        // does nothing, and Cancel leaves the hotkey as it was.
        clickButton(dialog, IDC_CONFLICT_CHANGE);
        // The first picker is found with no previous window; each later lookup passes the picker
        // before it, so a new picker is waited for.
        HWND picker = nextPicker(kPickerCaption, nullptr);
        if (picker == nullptr)
            return;
        seen.okForNothing = isItemEnabled(picker, IDOK);
        postCommand(picker, IDOK);
        // Cancel is posted after OK, and it is this Cancel that closes the picker; OK with nothing
        // picked left it open.
        postCommand(picker, IDCANCEL);

        clickButton(dialog, IDC_CONFLICT_CHANGE);
        picker = nextPicker(kPickerCaption, picker);
        seen.refusedPicked = picker != nullptr && pickByBoxes(picker, {IDC_SET_HOTKEY_CTRL, IDC_SET_HOTKEY_ALT}, VK_F15);
        postCommand(picker, IDOK);
        // Refused with a message, then asked again.
        picker = nextPicker(kPickerCaption, picker);
        seen.acceptedPicked = picker != nullptr && pickByBoxes(picker, {IDC_SET_HOTKEY_CTRL, IDC_SET_HOTKEY_ALT}, VK_F16);
        postCommand(picker, IDOK);
    });
    // True because a change was accepted.
    EXPECT_TRUE(showHotkeyConflictDialog());
    ASSERT_TRUE(script.found());
    EXPECT_FALSE(seen.okForNothing);
    EXPECT_TRUE(seen.refusedPicked);
    EXPECT_TRUE(seen.acceptedPicked);

    const std::vector<ScriptedMessageBoxes::Box> shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, seen.dialog);
    EXPECT_EQ(shown[0].text,
              "That key combination is already assigned to another Quibo hotkey. Please choose a different one.");
    EXPECT_EQ(shown[0].caption, "Quibo");
    EXPECT_EQ(shown[0].style, static_cast<unsigned>(MB_ICONWARNING));
    // The change that was accepted registered the hotkey, so the list had
    // nothing left and the dialog ended.
    EXPECT_EQ(changes, (std::vector<Change>{{1, kCtrlAlt, VK_F16, 0}}));
    EXPECT_EQ(record(1)->registered, 1);
}

TEST_F(HotkeyConflictDialog, DisableAndMakeLowLevelChangeTheSelectedHotkey)
{
    ASSERT_NO_FATAL_FAILURE(addFirstTwinAndOther());
    ScriptedMessageBoxes boxes;

    struct
    {
        bool refused = false;
        std::vector<std::wstring> afterDisable;
        std::vector<std::wstring> afterLowLevel;
    } seen;
    DialogScript script(kConflictCaption, [&](HWND dialog) {
        // Twin has the same combination, so First cannot be made low-level.
        clickButton(dialog, IDC_CONFLICT_LOW_LEVEL);
        // The refusal shows up as the one message box, checked within 10000 ms.
        seen.refused = waitUntil([&] { return boxes.shown().size() == 1; }, 10000);
        clickButton(dialog, IDC_CONFLICT_DISABLE);
        // Disable removes only First's row; Twin keeps the same combination and stays listed.
        rowCountIs(dialog, 2);
        seen.afterDisable = listRows(dialog, IDC_CONFLICT_LIST);
        // First has no key now, so Twin's combination is its own.
        clickButton(dialog, IDC_CONFLICT_LOW_LEVEL);
        rowCountIs(dialog, 1);
        seen.afterLowLevel = listRows(dialog, IDC_CONFLICT_LIST);
        postCommand(dialog, IDCANCEL);
    });
    EXPECT_TRUE(showHotkeyConflictDialog());
    ASSERT_TRUE(script.found());
    EXPECT_TRUE(seen.refused);
    const std::vector<ScriptedMessageBoxes::Box> shown = boxes.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "That key combination is already assigned to another Quibo hotkey, so it can't be made "
                             "low-level. Change one of them first.");
    EXPECT_EQ(shown[0].caption, "Quibo");
    EXPECT_EQ(shown[0].style, static_cast<unsigned>(MB_ICONWARNING));
    EXPECT_EQ(seen.afterDisable, (std::vector<std::wstring>{row(L"Ctrl + Alt + ", VK_F9, L"Twin"),
                                                            row(L"Alt + Shift + ", VK_F10, L"Other")}));
    EXPECT_EQ(seen.afterLowLevel, (std::vector<std::wstring>{row(L"Alt + Shift + ", VK_F10, L"Other")}));
    // The disable arrives as an empty combination, {1, 0, 0, 0}. The low-level change keeps Twin's
    // Ctrl+Alt+F9 and sets lowLevel to 1.
    EXPECT_EQ(changes, (std::vector<Change>{{1, 0, 0, 0}, {2, kCtrlAlt, VK_F9, 1}}));
    EXPECT_EQ(record(2)->lowLevel, 1);
}

TEST_F(HotkeyConflictDialog, SkippingEveryRowClosesItWithNothingChanged)
{
    ASSERT_NO_FATAL_FAILURE(addFirstTwinAndOther());

    std::vector<std::wstring> afterSkip;
    DialogScript script(kConflictCaption, [&](HWND dialog) {
        // A skip is of the combination, so Twin goes with First.
        clickButton(dialog, IDC_CONFLICT_SKIP);
        rowCountIs(dialog, 1);
        afterSkip = listRows(dialog, IDC_CONFLICT_LIST);
        clickButton(dialog, IDC_CONFLICT_SKIP);
    });
    // Skipping does not count as a change, so the result is false and all three hotkeys still
    // count as failed.
    EXPECT_FALSE(showHotkeyConflictDialog());
    ASSERT_TRUE(script.found());
    EXPECT_EQ(afterSkip, (std::vector<std::wstring>{row(L"Alt + Shift + ", VK_F10, L"Other")}));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(countFailedHotkeys(hotkeyList()), 3);
    EXPECT_TRUE(acknowledged.empty());
}

TEST_F(HotkeyConflictDialog, CloseWithDontAskMeAgainAcknowledgesEveryListedRow)
{
    holdElsewhere(kCtrlAlt, VK_F9);
    holdElsewhere(kAltShift, VK_F10);
    // A third held combination, so two rows remain after the skip.
    holdElsewhere(kAltShift, VK_F16);
    ASSERT_FALSE(add(1, kCtrlAlt, VK_F9, "Skipped"));
    ASSERT_FALSE(add(2, kAltShift, VK_F10, "Second"));
    ASSERT_FALSE(add(3, kAltShift, VK_F16, "Third"));

    DialogScript script(kConflictCaption, [&](HWND dialog) {
        clickButton(dialog, IDC_CONFLICT_SKIP);
        rowCountIs(dialog, 2);
        // Only the two rows still listed are acknowledged, in order; Skipped, which was skipped
        // first, is not.
        clickButton(dialog, IDC_CONFLICT_DONT_ASK);
        waitUntil([&] { return isChecked(dialog, IDC_CONFLICT_DONT_ASK); }, 10000);
        postCommand(dialog, IDCANCEL);
    });
    // True here although no binding changed: acknowledging the listed rows is the only thing done
    // in this test.
    EXPECT_TRUE(showHotkeyConflictDialog());
    ASSERT_TRUE(script.found());
    EXPECT_EQ(acknowledged, (std::vector<int>{2, 3}));
    EXPECT_EQ(record(1)->conflictAcknowledged, 0);
    EXPECT_EQ(record(2)->conflictAcknowledged, 1);
    EXPECT_EQ(record(3)->conflictAcknowledged, 1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(HotkeyConflictDialog, NothingFailedEndsItAtOnce)
{
    ASSERT_TRUE(add(1, kCtrlAlt, VK_F15, "Working"));
    DialogScript script(hotkeyConflictDialogWindow, [](HWND dialog) { postCommand(dialog, IDCANCEL); });
    // With no failed hotkey, no dialog window is ever made, so the script never finds one and the
    // result is false.
    EXPECT_FALSE(showHotkeyConflictDialog());
    EXPECT_EQ(hotkeyConflictDialogWindow(), nullptr);
    EXPECT_FALSE(script.found());
}
