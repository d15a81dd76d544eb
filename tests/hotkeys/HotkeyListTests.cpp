/*
 * Checks the process's hotkey list against real Windows registrations. Each test adds requests
 * built by hotkeyRequest, then asks the list's queries and a probe window whether a combination is
 * held. A refused registration still leaves a record that the failed-hotkey queries return.
 * Acknowledging that record runs the request's callback once, with its context and id. The last
 * two tests check how the hotkey control's value is packed and which keys count as extended.
 */
#include "HotkeyTestSupport.h"

#include "hotkeys/HotkeyControlValue.h"

#include <gtest/gtest.h>

namespace {

// The error GetLastError must report after addHotkey is refused because another window holds the
// combination.
constexpr DWORD kHotkeyAlreadyRegistered = 1409;

// Captures the arguments of the last acknowledge callback. It is a global because the callback
// receives only a context pointer and an id, and tests reset it before use.
struct AcknowledgeCall
{
    void* context = nullptr;
    int id = -1;
    int calls = 0;
};

AcknowledgeCall g_acknowledged;

// Counts calls so the test can show the callback ran exactly once per acknowledgement.
void recordAcknowledge(void* context, int id)
{
    g_acknowledged.context = context;
    g_acknowledged.id = id;
    ++g_acknowledged.calls;
}

// A change callback that does nothing; the plug-in test only needs one to be set on the request.
void ignoreChange(void*, int, unsigned, unsigned, int) {}

// RegisterHotKey from a window outside the list: the combination is free.
bool combinationIsFree(unsigned modifiers, unsigned key)
{
    // A separate window: if it can register the combination, no other window holds it, and
    // unregistering right away leaves nothing behind.
    HotkeyWindow probe;
    if (RegisterHotKey(probe.handle(), 1, modifiers, key) == FALSE)
        return false;
    UnregisterHotKey(probe.handle(), 1);
    return true;
}

using HotkeyRegistration = HotkeyStateTest;

TEST_F(HotkeyRegistration, ATakenCombinationLeavesAFailedRecordThatTheQueriesSee)
{
    HotkeyWindow first;
    HotkeyWindow second;
    ASSERT_TRUE(addHotkey(list, hotkeyRequest(first.handle(), 1, kCtrlAltShift, kTestKey)));

    HotkeyRequest request = hotkeyRequest(second.handle(), 1, kCtrlAltShift, kTestKey);
    request.acknowledgeCallback = recordAcknowledge;
    request.context = &g_acknowledged;
    // Reset here, since the global outlives each test.
    g_acknowledged = AcknowledgeCall();
    // Clears any leftover code so the check below sees only what the refused add set.
    SetLastError(0);
    EXPECT_FALSE(addHotkey(list, request));
    EXPECT_EQ(GetLastError(), kHotkeyAlreadyRegistered);

    // The refused add is still kept as a record, with registered 0.
    HotkeyRecord* failed = findHotkey(list, second.handle(), 1);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->registered, 0);
    EXPECT_EQ(countFailedHotkeys(list), 1);
    EXPECT_EQ(failedHotkeyAt(list, 0), failed);
    // Index one past the single failed record gives null.
    EXPECT_EQ(failedHotkeyAt(list, 1), nullptr);
    EXPECT_EQ(findFailedHotkey(list, second.handle(), 1, kCtrlAltShift, kTestKey), failed);
    // A failed record matches only when window, id, modifiers and key are all the same; changing
    // the key or the window finds nothing.
    EXPECT_EQ(findFailedHotkey(list, second.handle(), 1, kCtrlAltShift, kTestKey + 1), nullptr);
    EXPECT_EQ(findFailedHotkey(list, first.handle(), 1, kCtrlAltShift, kTestKey), nullptr);
    // kTestKey is held by the first window, so it counts as taken by someone other than the second
    // window's id 1.
    EXPECT_TRUE(isHotkeyTakenByOther(list, kCtrlAltShift, kTestKey, second.handle(), 1));
    EXPECT_FALSE(isHotkeyTakenByOther(list, kCtrlAltShift, kTestKey + 1, second.handle(), 1));

    EXPECT_TRUE(hasUnacknowledgedHotkeyConflict(list));
    acknowledgeHotkeyConflict(list, second.handle(), 1);
    EXPECT_EQ(failed->conflictAcknowledged, 1);
    EXPECT_FALSE(hasUnacknowledgedHotkeyConflict(list));
    EXPECT_EQ(g_acknowledged.calls, 1);
    EXPECT_EQ(g_acknowledged.context, &g_acknowledged);
    EXPECT_EQ(g_acknowledged.id, 1);
    // Acknowledged is still failed.
    EXPECT_EQ(countFailedHotkeys(list), 1);

    // Clearing acknowledgements makes the still-failed record count as an unacknowledged conflict
    // again.
    clearHotkeyAcknowledgements(list);
    EXPECT_TRUE(hasUnacknowledgedHotkeyConflict(list));

    // The first goes: its combination is free for others again, the failed
    // record's is not its own to free.
    removeHotkey(list, first.handle(), 1);
    // Removing the failed record must not unregister anything; the check below shows that the
    // first window's removal freed the combination.
    removeHotkey(list, second.handle(), 1);
    EXPECT_TRUE(combinationIsFree(kCtrlAltShift, kTestKey));
    EXPECT_EQ(countFailedHotkeys(list), 0);
}

TEST_F(HotkeyRegistration, ReAddingAWindowAndIdFreesTheOldCombinationFirst)
{
    HotkeyWindow window;
    ASSERT_TRUE(addHotkey(list, hotkeyRequest(window.handle(), 3, kCtrlAltShift, kTestKey)));
    // Registered for real, so the probe is refused.
    EXPECT_FALSE(combinationIsFree(kCtrlAltShift, kTestKey));
    // The same again registers: the old registration went first.
    EXPECT_TRUE(addHotkey(list, hotkeyRequest(window.handle(), 3, kCtrlAltShift, kTestKey)));

    // A new key for the same window and id replaces the record: the old key is free, the new one
    // is held, and the list keeps one record.
    EXPECT_TRUE(addHotkey(list, hotkeyRequest(window.handle(), 3, kCtrlAltShift, kTestKey + 1)));
    EXPECT_TRUE(combinationIsFree(kCtrlAltShift, kTestKey));
    EXPECT_FALSE(combinationIsFree(kCtrlAltShift, kTestKey + 1));
    EXPECT_EQ(list.records.size(), 1u);

    // Low-level and keyless records hold nothing with Windows.
    EXPECT_TRUE(addHotkey(list, hotkeyRequest(window.handle(), 3, kCtrlAltShift, kTestKey + 1, 1)));
    // The trailing 1 passed at the previous add asks for a low-level record, which releases the
    // registered key it replaces.
    EXPECT_TRUE(combinationIsFree(kCtrlAltShift, kTestKey + 1));
    EXPECT_TRUE(addHotkey(list, hotkeyRequest(window.handle(), 4, 0, 0)));
    // Neither low-level nor keyless records count as failed.
    EXPECT_EQ(countFailedHotkeys(list), 0);
}

TEST_F(HotkeyRegistration, APlugInRecordWithoutContextIsItsOwnContext)
{
    HotkeyWindow window;
    HotkeyRequest request = hotkeyRequest(window.handle(), 5, 0, 0);
    request.owner = "Tovik";
    request.changeCallback = ignoreChange;
    addHotkey(list, request);
    // Owner lookup ignores case: the record added as Tovik is found as TOVIK.
    HotkeyRecord* record = findHotkeyByOwner(list, "TOVIK", 5);
    ASSERT_NE(record, nullptr);
    // No context was given, so the record's context points at the record itself.
    EXPECT_EQ(record->context, record);
    EXPECT_EQ(findHotkeyByOwner(list, "Tovik", 6), nullptr);
    EXPECT_EQ(findHotkeyByOwner(list, "", 5), nullptr);
}

TEST(HotkeyControlValue, PacksAndUnpacksTheControlsFlags)
{
    struct Row
    {
        unsigned key;
        unsigned modifiers;
        unsigned value;
    };
    // The low byte is the key ('V' is 0x56, VK_F3 is 0x72) and the high byte holds flags. From the
    // rows, Win gives 0x10, Alt gives 0x04, Ctrl with Shift gives 0x03, and extended keys such as
    // 45 and VK_DIVIDE add 0x08, so 0x0B = 0x08 + 0x03.
    const Row rows[] = {
        {45, MOD_CONTROL | MOD_SHIFT, 0x0B2D},
        {'V', MOD_WIN, 0x1056},
        {'V', MOD_ALT, 0x0456},
        {VK_F3, 0, 0x0072},
        {VK_DIVIDE, MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN, 0x1F6F},
    };
    for (const Row& row : rows) {
        // Unpacking each value must give back exactly the key and modifiers it was packed from.
        EXPECT_EQ(packHotkeyControlValue(row.key, row.modifiers), row.value) << row.key;
        unsigned key = 0;
        unsigned modifiers = 0;
        unpackHotkeyControlValue(row.value, &key, &modifiers);
        EXPECT_EQ(key, row.key);
        EXPECT_EQ(modifiers, row.modifiers);
    }
}

TEST(HotkeyControlValue, ExtendedKeysAreTheNavigationBlockDivideAndNumLock)
{
    for (unsigned key = 0; key < 256; ++key) {
        // The expected extended keys are 33 to 40, 45, 46, 111 and 144; every other key from 0 to
        // 255 is not extended.
        const bool extended = (key >= 33 && key <= 40) || key == 45 || key == 46 || key == 111 || key == 144;
        EXPECT_EQ(isExtendedKey(key), extended) << key;
    }
}

} // namespace
