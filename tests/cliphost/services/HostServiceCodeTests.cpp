/*
 * Exercises the host's numbered service codes through the fixture's probe, which calls the host
 * with a code, a fallback value and the code's arguments, and returns the host's answer. The tests
 * cover program facts, theme and menu colour lookups, data folder creation, text sanitising, hex
 * dumps, hashing, menu labels and packed hotkeys, requests forwarded to the configuration dialog,
 * window icons and capture affinity, and shutdown and restart requests. Several tests put
 * recording functions or test globals into process-wide hooks, such as the theme source, the high
 * contrast query, the dialog calls and the affinity setter. They clear those hooks again before
 * the test ends.
 */
#include "base/Directories.h"
#include "cliphost/HostTestFixture.h"
#include "cliphost/QuiboHost.h"
#include "clipui/ConfigDialogSeam.h"
#include "clipui/hotkeyinput/HotkeyInputControl.h"
#include "clipui/hotkeyinput/SetHotkeyDialog.h"
#include "clipui/tray/TrayState.h"
#include "wnd/DisplayAffinity.h"
#include "clipui/MainSettings.h"
#include "clipui/PopupMenuParams.h"
#include "wnd/menu/MenuAppearance.h"
#include "wnd/menu/MenuColors.h"
#include "wnd/theme/PaintState.h"
#include "wnd/theme/ThemeResolution.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using H = QuiboHost;

// Turns a null answer into the text "(null)", so a failed lookup shows up in EXPECT_EQ as a
// readable mismatch rather than a std::string built from a null pointer.
std::string textOf(const char* text)
{
    return text != nullptr ? text : "(null)";
}

class HostServiceCodeTest : public HostTest
{
protected:
    // Each helper passes only a fallback of the wanted type. text() asks for a string with null as
    // the unanswered result, and number() asks for an int with -7, so an unanswered code can be
    // told apart from a real 0.
    const char* text(int code) { return probe().host(code, static_cast<const char*>(nullptr)); }
    int number(int code) { return probe().host(code, -7); }
};

// The theme decision the shell would install, and high contrast, as a test
// sets them.
ResolvedTheme g_testTheme;
bool g_testHighContrast = false;

ResolvedTheme testTheme()
{
    return g_testTheme;
}

bool testHighContrast()
{
    return g_testHighContrast;
}

// For its lifetime, points the menu theme source and the high contrast query at the two globals,
// and clears both hooks when destroyed. Because the globals are shared, a second live instance
// would overwrite the first one's values.
class ScopedTestTheme
{
public:
    ScopedTestTheme(int mode, int variant, bool highContrast)
    {
        g_testTheme.mode = mode;
        g_testTheme.variant = variant;
        g_testHighContrast = highContrast;
        setMenuThemeSource(testTheme, nullptr);
        setHighContrastQuery(testHighContrast);
    }
    ~ScopedTestTheme()
    {
        setMenuThemeSource(nullptr, nullptr);
        setHighContrastQuery(nullptr);
    }
};

TEST_F(HostServiceCodeTest, ApplicationFactsAreThePrograms)
{
    EXPECT_EQ(textOf(text(H::APP_GET_VERSION)), "2.0.0.1");
    EXPECT_EQ(textOf(text(H::APP_GET_PLATFORM)), "Win64");
    EXPECT_EQ(textOf(text(H::APP_GET_ARCHITECTURE)), "x64");
    EXPECT_EQ(number(H::APP_GET_RESERVED_FLAG), 0);
    // From another thread too: they are facts.
    EXPECT_EQ(textOf(probe().hostOnWorker(H::APP_GET_VERSION, static_cast<const char*>(nullptr))), "2.0.0.1");
}

TEST_F(HostServiceCodeTest, ThemeAndColourCodesFollowTheLookInForce)
{
    struct Case
    {
        const char* what;
        int mode;
        int variant;
        bool highContrast;
        int popupVariant;
        int isDark;
        int contrast;
    };
    // isDark follows the popup variant, while the contrast mode follows the resolved theme: it is
    // 2 whenever high contrast is on, otherwise 1 for a dark resolved variant and 0 for light. The
    // second case shows the split: a dark resolved theme over a light popup surface gives isDark 0
    // but contrast 1.
    const Case cases[] = {
        {"classic light", kThemeClassicSystem, kVariantLight, false, kVariantLight, 0, 0},
        {"classic, dark resolved, light surface", kThemeClassicSystem, kVariantDark, false, kVariantLight, 0, 1},
        {"dark surface", kThemeModern, kVariantDark, false, kVariantDark, 1, 1},
        {"high contrast wins over dark", kThemeModern, kVariantDark, true, kVariantDark, 1, 2},
        {"high contrast, light", kThemeClassicPalette, kVariantLight, true, kVariantLight, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedTestTheme theme(c.mode, c.variant, c.highContrast);
        // The replaced popup variant is kept and put back after the checks, so the next case
        // starts from the same surface.
        const int previous = setCurrentPopupVariant(c.popupVariant);
        EXPECT_EQ(number(H::THEME_IS_DARK), c.isDark);
        EXPECT_EQ(number(H::THEME_GET_CONTRAST_MODE), c.contrast);
        setCurrentPopupVariant(previous);
    }
}

TEST_F(HostServiceCodeTest, MenuColoursAreTheMenusInClassicAndDark)
{
    HWND none = nullptr;
    int normal = 0;
    int highlighted = 1;
    int highlightMode = 1;
    {
        MenuAppearance classic;
        classic.themeMode = kThemeClassicSystem;
        const ScopedMenuAppearance look(classic);
        // In the classic look, the normal state gives menu text and the highlighted state gives
        // highlight text, both taken from this machine's system colours.
        EXPECT_EQ(probe().host(H::MENU_GET_COLOR, 0u, none, normal), GetSysColor(COLOR_MENUTEXT));
        EXPECT_EQ(probe().host(H::MENU_GET_COLOR, 0u, none, highlighted), GetSysColor(COLOR_HIGHLIGHTTEXT));
        // With the extra argument at 1, the normal state returns the highlight colour itself. With
        // 0, the highlighted state still gives highlight text, as the plain code does.
        EXPECT_EQ(probe().host(H::MENU_GET_COLOR_EX, 0u, none, normal, highlightMode), GetSysColor(COLOR_HIGHLIGHT));
        EXPECT_EQ(probe().host(H::MENU_GET_COLOR_EX, 0u, none, highlighted, 0), GetSysColor(COLOR_HIGHLIGHTTEXT));
        EXPECT_EQ(probe().host(H::THEME_GET_MENU_COLOR, 0u, none), GetSysColor(COLOR_MENU));
    }
    {
        MenuAppearance dark;
        dark.themeMode = kThemeModern;
        dark.variant = kVariantDark;
        const ScopedMenuAppearance look(dark);
        // In the dark look, both states give the same dark menu text colour, so the highlight does
        // not change the text.
        EXPECT_EQ(probe().host(H::MENU_GET_COLOR, 0u, none, normal), DarkMenuColor::kText);
        EXPECT_EQ(probe().host(H::MENU_GET_COLOR, 0u, none, highlighted), DarkMenuColor::kText);
    }
    // The background for the appearance resolved now: the classic palette's
    // menu colour when the theme is the classic palette.
    const ScopedTestTheme palette(kThemeClassicPalette, kVariantLight, false);
    // The expected background comes from the same mode mapping applied to COLOR_MENU, so the check
    // holds whatever value the classic palette gives.
    EXPECT_EQ(probe().host(H::THEME_GET_MENU_BACKGROUND, 0u), menuSysColorForMode(COLOR_MENU, kThemeClassicPalette));
    // MENU_IS_GRAPHICAL reports the usegfxmenu setting as it stands when the code is called.
    g_settings.usegfxmenu = 1;
    EXPECT_EQ(number(H::MENU_IS_GRAPHICAL), 1);
}

// Whether the folder exists, and nothing beside the base folder's own.
bool folderExists(const std::string& path)
{
    return isDirectory(path.c_str());
}

TEST_F(HostServiceCodeTest, DataFoldersAreMadeOnlyForOneValidName)
{
    // The scratch folder serves as the settings folder, so every expected path is built from it
    // and ends with a backslash.
    const std::string base = probe().scratch().path() + "\\";
    EXPECT_EQ(textOf(text(H::PATH_GET_SETTINGS_DIR)), base);

    // A null name asks for the PluginsData root itself, which is created on demand. A valid name
    // creates and returns its own subfolder with a trailing backslash.
    const char* root = probe().host(H::PATH_GET_PLUGIN_DATA_DIR, static_cast<const char*>(nullptr),
                                    static_cast<const char*>(nullptr));
    EXPECT_EQ(textOf(root), base + "PluginsData\\");
    EXPECT_TRUE(folderExists(base + "PluginsData"));
    const char* probeFolder = probe().host(H::PATH_GET_PLUGIN_DATA_DIR, static_cast<const char*>(nullptr), "Probe");
    EXPECT_EQ(textOf(probeFolder), base + "PluginsData\\Probe\\");
    EXPECT_TRUE(folderExists(base + "PluginsData\\Probe"));

    struct Refused
    {
        const char* name;
        const char* mustNotExist;
    };
    // Each refused name must neither return a path nor leave a folder behind. The names are a
    // parent step, a nested separator, a reserved device name, and names with a trailing dot or
    // space. Windows strips those trailing characters, so the last two would otherwise create
    // PluginsData\trailing.
    const Refused refused[] = {
        {"..\\x", "x"},
        {"a\\b", "PluginsData\\a"},
        {"CON", "PluginsData\\CON"},
        {"trailing.", "PluginsData\\trailing"},
        {"trailing ", "PluginsData\\trailing"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        // The fallback here is the non-null pointer 1, so the expected nullptr must be an answer
        // from the code, not the unanswered fallback.
        EXPECT_EQ(probe().host(H::PATH_GET_PLUGIN_DATA_DIR, reinterpret_cast<const char*>(1), r.name), nullptr);
        EXPECT_FALSE(folderExists(base + r.mustNotExist));
    }

    // The path codes share one text: 240 replaces what 840 returned, while
    // the settings folder (140) and the program's own history folder stay.
    const char* settings = text(H::PATH_GET_SETTINGS_DIR);
    const char* data = probe().host(H::PATH_GET_PLUGIN_DATA_DIR, static_cast<const char*>(nullptr), "Probe");
    const std::string dataBefore = textOf(data);
    const char* history = text(H::PATH_GET_HISTORY_DIR);
    EXPECT_EQ(textOf(history), base + "Current History\\");
    // The history lookup returns the very same pointer as the earlier data folder lookup. So data
    // now reads the history path, and no longer the Probe folder text saved in dataBefore.
    EXPECT_EQ(history, data);
    EXPECT_EQ(textOf(data), base + "Current History\\");
    EXPECT_NE(textOf(data), dataBefore);
    // The settings text fetched first lives apart from the shared path text and still holds the
    // base folder.
    EXPECT_EQ(textOf(settings), base);
    // Asking the program itself for its history folder leaves the text already handed to the
    // caller as it was.
    host().historyFolder();
    EXPECT_EQ(textOf(history), base + "Current History\\");
}

TEST_F(HostServiceCodeTest, SanitizeCopiesDisplayableTextAndReadsNothingWithoutData)
{
    struct Case
    {
        const char* what;
        const char* data;
        int length;
        int outLength;
        const char* expected;
        int result;
    };
    // The result counts bytes written, not characters, and each rejected byte becomes the same
    // two-byte sequence. So one bad byte among three gives 4, the two-byte overlong form gives 4,
    // and the three surrogate bytes give 6. An output length of 4 holds three bytes and the NUL.
    // Null data, length 0 or a negative length still write an empty string over "unchanged".
    const Case cases[] = {
        {"plain", "abc", 3, 16, "abc", 3},
        {"tab, line feed and return stay", "a\tb\nc\r", 6, 16, "a\tb\nc\r", 6},
        {"control byte", "a\x01z", 3, 16, "a\xC2\xB7z", 4},
        {"invalid byte", "a\xFFz", 3, 16, "a\xC2\xB7z", 4},
        {"overlong", "\xC0\xAF", 2, 16, "\xC2\xB7\xC2\xB7", 4},
        {"surrogate", "\xED\xA0\x80", 3, 16, "\xC2\xB7\xC2\xB7\xC2\xB7", 6},
        {"cut to the buffer", "abcdef", 6, 4, "abc", 3},
        {"null data", nullptr, 5, 16, "", 0},
        {"length 0", "abc", 0, 16, "", 0},
        {"negative length", "abc", -1, 16, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char out[16] = "unchanged";
        const int result = probe().host(H::UTIL_SANITIZE_UTF8, -1, static_cast<char*>(out), c.outLength,
                                        static_cast<const void*>(c.data), c.length);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(std::string(out), c.expected);
    }
    // With an output length of 0 nothing is written, not even a NUL, so the buffer keeps its text.
    // A null output buffer yields 0.
    char untouched[4] = "abc";
    EXPECT_EQ(probe().host(H::UTIL_SANITIZE_UTF8, -1, static_cast<char*>(untouched), 0, static_cast<const void*>("x"), 1),
              0);
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(probe().host(H::UTIL_SANITIZE_UTF8, -1, static_cast<char*>(nullptr), 16, static_cast<const void*>("x"), 1),
              0);
}

TEST_F(HostServiceCodeTest, HexDumpGivesWholeLinesThatFit)
{
    unsigned char bytes[20];
    for (int i = 0; i < 20; ++i)
        bytes[i] = static_cast<unsigned char>('A' + i);
    // Each line holds the offset as eight hex digits, two spaces, sixteen byte values in two
    // groups of eight, and then the bytes as text between bars. The second line reads 0x110
    // because the offset passed in belongs to the first byte and grows by sixteen per line. Its
    // four values are padded with spaces so the bars line up with the first line.
    const std::string first =
        "00000100  41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  |ABCDEFGHIJKLMNOP|\n";
    const std::string second = "00000110  51 52 53 54                                       |QRST|\n";
    int offset = 0x100;
    std::vector<char> large(512, 'x');
    // The return value is the length of the text written, without its NUL.
    EXPECT_EQ(probe().host(H::UTIL_HEX_DUMP, -1, large.data(), 512, static_cast<const void*>(bytes), 20, offset),
              static_cast<int>((first + second).size()));
    EXPECT_EQ(std::string(large.data()), first + second);

    // Room for the first line, its line feed and the NUL, not the second.
    std::vector<char> small(first.size() + second.size(), 'x');
    EXPECT_EQ(probe().host(H::UTIL_HEX_DUMP, -1, small.data(), static_cast<int>(small.size()),
                           static_cast<const void*>(bytes), 20, offset),
              static_cast<int>(first.size()));
    EXPECT_EQ(std::string(small.data()), first);

    // Ten bytes hold no whole line, so the result is 0 with an empty string. Null data and a
    // negative count give the same result, and each still writes the NUL.
    std::vector<char> tiny(10, 'x');
    EXPECT_EQ(probe().host(H::UTIL_HEX_DUMP, -1, tiny.data(), 10, static_cast<const void*>(bytes), 20, offset), 0);
    EXPECT_EQ(tiny[0], '\0');
    EXPECT_EQ(probe().host(H::UTIL_HEX_DUMP, -1, large.data(), 512, static_cast<const void*>(nullptr), 20, offset), 0);
    EXPECT_EQ(large[0], '\0');
    // The first byte is set back to 'x', so the next check can see that a NUL is written again.
    large[0] = 'x';
    EXPECT_EQ(probe().host(H::UTIL_HEX_DUMP, -1, large.data(), 512, static_cast<const void*>(bytes), -3, offset), 0);
    EXPECT_EQ(large[0], '\0');
}

TEST_F(HostServiceCodeTest, HashIsFnv1a64)
{
    const char* data = "a";
    // A length of 0 hashes nothing, so the result is the starting value alone. The single byte "a"
    // and the six bytes of "foobar" give the 64-bit FNV-1a results. A negative length or null data
    // answers 0, which differs from the fallback of 1.
    EXPECT_EQ(probe().host(H::UTIL_HASH64, uint64_t(1), static_cast<const void*>(data), 0), 0xcbf29ce484222325ULL);
    EXPECT_EQ(probe().host(H::UTIL_HASH64, uint64_t(1), static_cast<const void*>(data), 1), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(probe().host(H::UTIL_HASH64, uint64_t(1), static_cast<const void*>("foobar"), 6), 0x85944171f73967e8ULL);
    EXPECT_EQ(probe().host(H::UTIL_HASH64, uint64_t(1), static_cast<const void*>(data), -1), 0u);
    EXPECT_EQ(probe().host(H::UTIL_HASH64, uint64_t(1), static_cast<const void*>(nullptr), 4), 0u);
}

TEST_F(HostServiceCodeTest, LabelsAndPackedHotkeys)
{
    char out[32] = "";
    // With flag 1, leading spaces are dropped, the tab becomes a space and the ampersand is
    // doubled so the menu shows it literally. With 0, the text is copied as it is. A size of 5
    // keeps four characters and the NUL.
    probe().host(H::MENU_MAKE_LABEL, 0, static_cast<char*>(out), 32, "  Fish & chips\tto go", 1);
    EXPECT_STREQ(out, "Fish && chips to go");
    probe().host(H::MENU_MAKE_LABEL, 0, static_cast<char*>(out), 32, "Fish & chips", 0);
    EXPECT_STREQ(out, "Fish & chips");
    probe().host(H::MENU_MAKE_LABEL, 0, static_cast<char*>(out), 5, "Fish & chips", 0);
    EXPECT_STREQ(out, "Fish");

    // Ctrl+Shift+F5 and the Windows key's own bit.
    EXPECT_EQ(probe().host(H::HOTKEY_PACK, uint16_t(0), VK_F5, MOD_CONTROL | MOD_SHIFT), 0x0374);
    // The packed form keeps the virtual key in the low byte and the modifiers as bits of their own
    // in the high byte. F5 is 0x74, and Ctrl with Shift becomes 0x03 there rather than the MOD_
    // sum of 0x06.
    int key = -1;
    int modifiers = -1;
    // Unpacking the high byte 0x18 yields MOD_WIN alone, so the 0x08 bit next to the Windows key's
    // bit adds no modifier.
    probe().host(H::HOTKEY_UNPACK, 0, &key, &modifiers, uint16_t(0x1874));
    EXPECT_EQ(key, VK_F5);
    EXPECT_EQ(modifiers, MOD_WIN);
}

}

namespace {

// What the configuration dialog was asked, while a test stands in for it.
std::vector<std::string> g_dialogAsks;

// These record functions log each forwarded request in arrival order, so the test can see which
// requests reached the dialog and with which page.
void recordMarkChanged()
{
    g_dialogAsks.push_back("changed");
}

void recordOpenAtPage(ClipboardUI*, int row)
{
    g_dialogAsks.push_back("page " + std::to_string(row));
}

void recordAttachHotkeyEdit(HWND edit)
{
    g_dialogAsks.push_back(edit != nullptr ? "hotkey edit" : "hotkey edit null");
}

std::vector<DWORD> g_affinities;
bool g_excludeRefused = false;

// Records every affinity asked for. When g_excludeRefused is set, it reports failure for 0x11 so
// that the host's second attempt can be seen.
bool recordAffinity(HWND, DWORD affinity)
{
    g_affinities.push_back(affinity);
    return !(g_excludeRefused && affinity == 0x11);
}

TEST_F(HostServiceCodeTest, DialogRequestsGoToTheDialogOnceItIsThere)
{
    // A hidden popup edit control gives the attach request a real window handle.
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    // Without the dialog they do nothing.
    probe().host(H::CONFIG_SET_DIRTY, 0);
    probe().host(H::CONFIG_OPEN_PLUGINS_PAGE, 0, 1);
    probe().host(H::HOTKEY_ATTACH_EDIT_CONTROL, 0, edit);

    g_dialogAsks.clear();
    ConfigDialogCalls calls;
    calls.markChanged = recordMarkChanged;
    calls.openAtPage = recordOpenAtPage;
    calls.attachHotkeyEdit = recordAttachHotkeyEdit;
    setConfigDialogCalls(&calls);
    probe().host(H::CONFIG_SET_DIRTY, 0);
    // Of the three page requests, only row 1 reaches the dialog, and it arrives as page 7. Rows 2
    // and 0 are dropped.
    probe().host(H::CONFIG_OPEN_PLUGINS_PAGE, 0, 1);
    probe().host(H::CONFIG_OPEN_PLUGINS_PAGE, 0, 2);
    probe().host(H::CONFIG_OPEN_PLUGINS_PAGE, 0, 0);
    probe().host(H::HOTKEY_ATTACH_EDIT_CONTROL, 0, edit);
    // A handle that names no window is not forwarded, so only the real edit is recorded.
    probe().host(H::HOTKEY_ATTACH_EDIT_CONTROL, 0, reinterpret_cast<HWND>(0x1234));
    setConfigDialogCalls(nullptr);
    DestroyWindow(edit);
    EXPECT_EQ(g_dialogAsks, (std::vector<std::string>{"changed", "page 7", "hotkey edit"}));
}

std::wstring keyNameOfScanCode(UINT virtualKey)
{
    wchar_t name[64] = {};
    // GetKeyNameTextW expects the scan code in bits 16 to 23 of its argument, so the mapped code
    // is shifted there. The names depend on the keyboard layout, so the test compares against them
    // rather than fixed words.
    GetKeyNameTextW(static_cast<LONG>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC) << 16), name, 64);
    return name;
}

TEST_F(HostServiceCodeTest, APluginsEditBecomesTheHotkeyInputControlWhateverTheDialogInstallsLater)
{
    // The dialog calls set below have no attachHotkeyEdit. The attach request still turns the edit
    // into the hotkey input control, through the services installed here.
    installHotkeyInputServices();
    // The configuration dialog installs only what is its own.
    ConfigDialogCalls dialogCalls;
    dialogCalls.markChanged = recordMarkChanged;
    dialogCalls.openAtPage = recordOpenAtPage;
    setConfigDialogCalls(&dialogCalls);

    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 120, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    probe().host(H::HOTKEY_ATTACH_EDIT_CONTROL, 0, edit);
    // 0x356 has 'V' in the low byte and Ctrl with Shift in the high byte, the packing shown in the
    // packed hotkey test. The control must return it unchanged and show the three key names joined
    // by " + ".
    SendMessageW(edit, WM_SETHOTKEY, 0x356, 0);
    const LRESULT value = SendMessageW(edit, WM_GETHOTKEY, 0, 0);
    wchar_t text[128] = {};
    GetWindowTextW(edit, text, 128);
    wchar_t button[8] = {};
    // The converted control gains a child button, and its caption is read here.
    GetWindowTextW(GetWindow(edit, GW_CHILD), button, 8);
    setConfigDialogCalls(nullptr);
    installHotkeyPickerCallback(nullptr);
    DestroyWindow(edit);

    EXPECT_EQ(value, 0x356);
    EXPECT_EQ(std::wstring(text), keyNameOfScanCode(VK_CONTROL) + L" + " + keyNameOfScanCode(VK_SHIFT) + L" + " +
                                      keyNameOfScanCode('V'));
    EXPECT_EQ(std::wstring(button), L"...");
}

TEST_F(HostServiceCodeTest, WindowsOfPluginsGetTheIconsAndFollowHideFromCapture)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"plug-in", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    // APP_SET_WINDOW_ICONS must set both the big and the small icon on the plug-in's window.
    probe().host(H::APP_SET_WINDOW_ICONS, 0, window);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);

    // With hidefromcapture on, the first call asks for 0x11 once. When that is refused, the host
    // asks for 0x11 and then WDA_MONITOR. With the setting off it asks for WDA_NONE, and a null
    // window asks for nothing. Together that gives the four recorded values.
    setDisplayAffinitySetter(recordAffinity);
    g_affinities.clear();
    g_settings.hidefromcapture = 1;
    g_excludeRefused = false;
    probe().host(H::APP_EXCLUDE_FROM_CAPTURE, 0, window);
    // Where Windows cannot exclude a window it is at least shown black.
    g_excludeRefused = true;
    probe().host(H::APP_EXCLUDE_FROM_CAPTURE, 0, window);
    g_settings.hidefromcapture = 0;
    probe().host(H::APP_EXCLUDE_FROM_CAPTURE, 0, window);
    probe().host(H::APP_EXCLUDE_FROM_CAPTURE, 0, static_cast<HWND>(nullptr));
    setDisplayAffinitySetter(nullptr);
    DestroyWindow(window);
    EXPECT_EQ(g_affinities, (std::vector<DWORD>{0x11, 0x11, WDA_MONITOR, WDA_NONE}));
}

}

namespace {

TEST_F(HostServiceCodeTest, ShutdownAndRestartAreAskedOfTheProgram)
{
    // A shutdown request answers nothing worth checking, so its counter is read instead. A restart
    // answers 1 when it is accepted.
    probe().host(H::APP_REQUEST_SHUTDOWN, 0);
    EXPECT_EQ(shutdownRequests(), 1);
    EXPECT_EQ(probe().host(H::APP_RESTART, -1), 1);
    EXPECT_EQ(restartRequests(), 1);
    // Only the owner thread may ask.
    EXPECT_EQ(probe().hostOnWorker(H::APP_RESTART, -1), 0);
    probe().hostOnWorker(H::APP_REQUEST_SHUTDOWN, 0);
    EXPECT_EQ(restartRequests(), 1);
    EXPECT_EQ(shutdownRequests(), 1);
}

}
