/*
 * Drives plug-in hotkeys through the host's register, set, query, unregister and remove codes. The
 * results are checked in three places: the host's hotkey list, the hotkey settings with their file
 * entries, and the hotkeys Windows holds. Each test writes a fresh settings file, frees the loaded
 * settings and creates a popup window that owns the hotkeys. TearDown removes every remaining
 * record, stops the low-level hotkeys and frees the settings again. A recording change callback
 * shows what the host tells the plug-in when its binding is changed elsewhere.
 */
#include "cliphost/HostTestFixture.h"
#include "cliphost/QuiboHost.h"
#include "fixtures/HotkeyPress.h"
#include "hotkeys/HotkeyList.h"
#include "hotkeys/HotkeySettings.h"
#include "hotkeys/LowLevelHotkeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using H = QuiboHost;

// Keys no keyboard of the test machine presses.
constexpr int kPluginKey = VK_F15;
constexpr int kOtherKey = VK_F16;
constexpr int kCtrlAltShift = MOD_CONTROL | MOD_ALT | MOD_SHIFT;

// One call of the plug-in's change callback, kept in the order the calls arrive.
struct HotkeyCall
{
    void* context;
    int id;
    int modifiers;
    int key;
    int lowLevel;
};

std::vector<HotkeyCall> g_pluginHotkeyCalls;

void pluginHotkeyChanged(void* context, int id, int modifiers, int key, int lowLevel)
{
    g_pluginHotkeyCalls.push_back({context, id, modifiers, key, lowLevel});
}

class PluginHotkeyTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // The settings file the edit sessions copy.
        std::ofstream(settingsFile()) << "[quibo]\r\nmenuwidth=40\r\n";
        // Loaded settings are freed after the file is written, so no binding from an earlier test
        // stays loaded.
        freeHotkeySettings();
        g_pluginHotkeyCalls.clear();
        m_window = CreateWindowExW(0, L"STATIC", L"plug-in", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override
    {
        auto& records = hotkeyList().records;
        // Each pass removes the current front record, so the loop ends once the list is empty. The
        // front is looked up again on every pass rather than kept.
        while (!records.empty())
            removeHotkey(hotkeyList(), records.front()->window, records.front()->id);
        stopLowLevelHotkeys();
        freeHotkeySettings();
        DestroyWindow(m_window);
        HostTest::TearDown();
    }

    int registerHotkey(const char* owner, int id, int modifiers, int key, int lowLevel = 0)
    {
        // Every registration uses the name "Probe action", the fixture window, and the recording
        // change callback with m_context as its context. So a test can compare the callback's
        // context with &m_context.
        return probe().host(H::HOTKEY_REGISTER_WITH_CALLBACK, -1, owner, m_window, id, modifiers, key,
                            "Probe action", lowLevel, 0, &pluginHotkeyChanged, static_cast<void*>(&m_context));
    }
    int query(const char* owner, int id, int* modifiers, int* key, int* lowLevel)
    {
        return probe().host(H::HOTKEY_QUERY, -1, owner, id, modifiers, key, lowLevel);
    }
    // The value of the key in the settings file's "hotkeys" section; "-"
    // when there is none.
    std::string storedBinding(const char* key)
    {
        char value[64] = "";
        // GetPrivateProfileStringA gives the "-" default when the key is absent from the section.
        GetPrivateProfileStringA("hotkeys", key, "-", value, sizeof(value), settingsFile().c_str());
        return value;
    }
    std::vector<MSG> press(int modifiers, int key)
    {
        // Returns the messages that the key press produces on the fixture window.
        return pressHotkeyCombination(m_window, static_cast<unsigned>(modifiers), static_cast<unsigned>(key));
    }

    HWND m_window = nullptr;
    int m_context = 0;
};

TEST_F(PluginHotkeyTest, ARegisteredHotkeyReachesThePluginsWindow)
{
    ASSERT_EQ(registerHotkey("Probe", 7, kCtrlAltShift, kPluginKey), 1);
    HotkeyRecord* record = findHotkey(hotkeyList(), m_window, 7);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->registered, 1);
    EXPECT_STREQ(record->owner.getValue(), "Probe");
    EXPECT_STREQ(record->name.getValue(), "Probe action");
    // The defaults became the binding.
    int modifiers = -1, key = -1, lowLevel = -1;
    EXPECT_EQ(query("Probe", 7, &modifiers, &key, &lowLevel), 1);
    EXPECT_EQ(modifiers, kCtrlAltShift);
    EXPECT_EQ(key, kPluginKey);
    EXPECT_EQ(lowLevel, 0);

    // A press arrives as one hotkey message, with the id in wParam, and with the modifiers in the
    // low word and the key in the high word of lParam.
    const std::vector<MSG> pressed = press(kCtrlAltShift, kPluginKey);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].wParam, 7u);
    EXPECT_EQ(pressed[0].lParam, static_cast<LPARAM>(kCtrlAltShift | (kPluginKey << 16)));
}

TEST_F(PluginHotkeyTest, DefaultKeyZeroWithoutBindingStoresAndRegistersNothing)
{
    // With a default key of 0 and no stored binding, the record exists with key 0, no setting is
    // created, and Windows is not asked for the combination.
    ASSERT_EQ(registerHotkey("Probe", 8, kCtrlAltShift, 0), 1);
    HotkeyRecord* record = findHotkey(hotkeyList(), m_window, 8);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->key, 0u);
    EXPECT_EQ(findHotkeySetting("Probe", 8), nullptr);
    // Nothing registered with Windows: the combination is still free.
    EXPECT_NE(RegisterHotKey(m_window, 99, kCtrlAltShift, kPluginKey), FALSE);
    UnregisterHotKey(m_window, 99);
}

TEST_F(PluginHotkeyTest, BadOwnersAndReservedIdsAreRefused)
{
    int modifiers = -1, key = -1, lowLevel = -1;
    // Id 0xC000 is refused by query, register and set alike. A refused query sets all three
    // outputs to 0 instead of leaving them at -1.
    EXPECT_EQ(query("Probe", 0xC000, &modifiers, &key, &lowLevel), 0);
    EXPECT_EQ(modifiers, 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(lowLevel, 0);
    EXPECT_EQ(registerHotkey("Probe", 0xC000, kCtrlAltShift, kPluginKey), 0);
    // An empty or a null owner is refused as well, and no refused call leaves a record in the
    // list.
    EXPECT_EQ(registerHotkey("", 1, kCtrlAltShift, kPluginKey), 0);
    EXPECT_EQ(registerHotkey(nullptr, 1, kCtrlAltShift, kPluginKey), 0);
    EXPECT_EQ(probe().host(H::HOTKEY_SET, -1, "Probe", 0xC000, kCtrlAltShift, kPluginKey, 0), 0);
    EXPECT_EQ(probe().host(H::HOTKEY_SET, -1, static_cast<const char*>(nullptr), 1, kCtrlAltShift, kPluginKey, 0), 0);
    EXPECT_EQ(query("Nobody", 1, &modifiers, &key, &lowLevel), 0);
    EXPECT_TRUE(hotkeyList().records.empty());
}

TEST_F(PluginHotkeyTest, SetStoresSavesAndRegistersAgain)
{
    ASSERT_EQ(registerHotkey("Probe", 7, kCtrlAltShift, kPluginKey), 1);
    EXPECT_EQ(probe().host(H::HOTKEY_SET, -1, "Probe", 7, MOD_CONTROL | MOD_ALT, kOtherKey, 0), 1);
    // The entry is named owner.id and holds the key, the modifiers and two zero fields. F16 is 127
    // and Ctrl with Alt is 3, which gives "127,3,0,0".
    EXPECT_EQ(storedBinding("Probe.7"), std::to_string(kOtherKey) + "," + std::to_string(MOD_CONTROL | MOD_ALT) + ",0,0");
    HotkeyRecord* record = findHotkey(hotkeyList(), m_window, 7);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->key, static_cast<unsigned>(kOtherKey));
    EXPECT_EQ(record->modifiers, static_cast<unsigned>(MOD_CONTROL | MOD_ALT));
    // The old combination is free again; the new one is held.
    EXPECT_NE(RegisterHotKey(m_window, 99, kCtrlAltShift, kPluginKey), FALSE);
    UnregisterHotKey(m_window, 99);
    const std::vector<MSG> pressed = press(MOD_CONTROL | MOD_ALT, kOtherKey);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].wParam, 7u);
    // The program's own settings are untouched.
    EXPECT_EQ(GetPrivateProfileIntA("quibo", "menuwidth", 0, settingsFile().c_str()), 40u);
}

TEST_F(PluginHotkeyTest, UnregisterKeepsTheBindingAndRemoveDropsBoth)
{
    ASSERT_EQ(registerHotkey("Probe", 7, kCtrlAltShift, kPluginKey), 1);
    ASSERT_EQ(probe().host(H::HOTKEY_SET, -1, "Probe", 7, kCtrlAltShift, kPluginKey, 0), 1);

    // Unregistering drops the record and frees the combination in Windows, but keeps the setting
    // and its file entry.
    probe().host(H::HOTKEY_UNREGISTER, 0, m_window, 7);
    EXPECT_EQ(findHotkey(hotkeyList(), m_window, 7), nullptr);
    EXPECT_NE(findHotkeySetting("Probe", 7), nullptr);
    EXPECT_NE(storedBinding("Probe.7"), "-");
    EXPECT_NE(RegisterHotKey(m_window, 99, kCtrlAltShift, kPluginKey), FALSE);
    UnregisterHotKey(m_window, 99);

    // Registering again with the defaults 0 and 0 takes the key from the binding that was kept.
    ASSERT_EQ(registerHotkey("Probe", 7, 0, 0), 1);
    EXPECT_EQ(findHotkey(hotkeyList(), m_window, 7)->key, static_cast<unsigned>(kPluginKey));
    // Remove drops the record, the setting and the file entry, so storedBinding falls back to "-".
    probe().host(H::HOTKEY_REMOVE, 0, "Probe", 7);
    EXPECT_EQ(findHotkey(hotkeyList(), m_window, 7), nullptr);
    EXPECT_EQ(findHotkeySetting("Probe", 7), nullptr);
    EXPECT_EQ(storedBinding("Probe.7"), "-");
    EXPECT_NE(RegisterHotKey(m_window, 99, kCtrlAltShift, kPluginKey), FALSE);
    UnregisterHotKey(m_window, 99);
}

TEST_F(PluginHotkeyTest, AChangeOnTheHotkeyPageIsSavedAndToldToThePlugin)
{
    ASSERT_EQ(registerHotkey("Probe", 7, kCtrlAltShift, kPluginKey), 1);
    HotkeyRecord* record = findHotkey(hotkeyList(), m_window, 7);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->changeCallback, nullptr);
    // The hotkey page reports a change by calling the record's change callback, which is called
    // directly here with Alt+Shift and F16.
    record->changeCallback(record->context, 7, MOD_ALT | MOD_SHIFT, kOtherKey, 0);

    // The host passes the change on to the plug-in once, with the context it registered. It saves
    // the new binding and registers the record again under the new key.
    ASSERT_EQ(g_pluginHotkeyCalls.size(), 1u);
    EXPECT_EQ(g_pluginHotkeyCalls[0].context, &m_context);
    EXPECT_EQ(g_pluginHotkeyCalls[0].id, 7);
    EXPECT_EQ(g_pluginHotkeyCalls[0].modifiers, MOD_ALT | MOD_SHIFT);
    EXPECT_EQ(g_pluginHotkeyCalls[0].key, kOtherKey);
    EXPECT_EQ(storedBinding("Probe.7"), std::to_string(kOtherKey) + "," + std::to_string(MOD_ALT | MOD_SHIFT) + ",0,0");
    HotkeyRecord* again = findHotkey(hotkeyList(), m_window, 7);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->key, static_cast<unsigned>(kOtherKey));
    EXPECT_EQ(again->registered, 1);

    // An acknowledged conflict is kept with the binding.
    again->acknowledgeCallback(again->context, 7);
    // Acknowledging turns the entry's last field from 0 to 1 and leaves the binding itself
    // unchanged.
    EXPECT_EQ(storedBinding("Probe.7"), std::to_string(kOtherKey) + "," + std::to_string(MOD_ALT | MOD_SHIFT) + ",0,1");
}

}
