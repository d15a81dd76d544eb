/*
 * Covers the notification-area icon: how it is added and removed, how tips are shortened, how the
 * status badge is drawn onto the base image, and how the icon is restored when the taskbar
 * restarts. The tests watch every shell notify call through the fixture's recorded trayCalls(),
 * and some of them swap in their own shell function to see how the icon reacts to a refused add.
 * makeIcon builds the base images whose pixels the badge tests then read back, and modifications
 * counts the modify calls that carry a given flag.
 */
#include "NoticeTestSupport.h"

#include "base/DebugOutput.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ClipboardUI.h"
#include "clipui/MainSettings.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MainWindowMessages.h"
#include "clipui/ProgramObjects.h"
#include "clipui/notices/Notices.h"
#include "clipui/tray/TrayIcon.h"
#include "clipui/tray/TrayState.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/Wine.h"
#include "wnd/menu/MenuModel.h"
#include "wnd/menu/MenuWnd.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class TrayIconTest : public ShellNoticeTest
{
protected:
    // Some tests create the clipboard monitor and start the UI themselves, so TearDown stops the
    // UI before deleting the monitor. Deleting a null monitor does nothing.
    void TearDown() override
    {
        stopUi();
        delete g_clipboardMonitor;
        g_clipboardMonitor = nullptr;
        ShellNoticeTest::TearDown();
    }

    static std::string tipOf(const TrayIcon& icon) { return icon.tip().getValueSafe(); }
};

// A 32-bit icon of one opaque colour, or a legacy one without alpha whose
// mask makes its left half transparent.
HICON makeIcon(int size, bool legacy)
{
    // A legacy icon has zero alpha everywhere, so only its mask can make pixels transparent. The
    // modern one is fully opaque.
    std::vector<uint32_t> color(static_cast<size_t>(size * size), legacy ? 0x00336699u : 0xFF336699u);
    // Monochrome bitmap rows are padded to whole 16-bit words, so the stride is (size + 15) / 16 *
    // 2 bytes. Size 16 gives 2 bytes per row and size 20 gives 4.
    std::vector<uint8_t> mask(static_cast<size_t>((size + 15) / 16 * 2 * size), 0);
    if (legacy) {
        // For each row, the bits of the left half are set, most significant bit first. A set bit
        // in an icon's AND mask makes that pixel transparent.
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size / 2; ++x)
                mask[static_cast<size_t>(y * ((size + 15) / 16 * 2) + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    // A negative height makes the DIB top-down, so index y * size + x counts rows from the top,
    // which is how the tests read the pixels.
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP colorBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::memcpy(bits, color.data(), color.size() * 4);
    HBITMAP maskBitmap = CreateBitmap(size, size, 1, 1, mask.data());
    ICONINFO icon = {};
    icon.fIcon = TRUE;
    icon.hbmColor = colorBitmap;
    icon.hbmMask = maskBitmap;
    // CreateIconIndirect copies both bitmaps, so they can be deleted straight away while the icon
    // remains valid.
    HICON result = CreateIconIndirect(&icon);
    DeleteObject(colorBitmap);
    DeleteObject(maskBitmap);
    return result;
}

// The pixels of the badge: how many columns of the bottom row and of the
// right column the disc covers.
int badgeWidthOnBottomRow(const std::vector<uint32_t>& pixels, int size, uint32_t background)
{
    // Any bottom-row pixel that no longer has the base colour counts as covered by the badge.
    int covered = 0;
    for (int x = 0; x < size; ++x)
        covered += pixels[static_cast<size_t>((size - 1) * size + x)] != background ? 1 : 0;
    return covered;
}

int modifications(UINT flag)
{
    // Only NIM_MODIFY calls whose flags include the given bit are counted. Adds and deletes are
    // ignored.
    int count = 0;
    for (const TrayCall& call : trayCalls())
        count += call.message == NIM_MODIFY && (call.flags & flag) != 0 ? 1 : 0;
    return count;
}

} // namespace

TEST_F(TrayIconTest, TheIconIsAddedWithVersionThreeAndDeletedAtTheEnd)
{
    HICON base = makeIcon(16, false);
    {
        TrayIcon icon(reinterpret_cast<HWND>(0x1234), 0, MSG_TRAY, base);
        EXPECT_TRUE(icon.added());
        // Construction makes exactly two calls: an add with an empty tip, then the request for
        // interface version 3.
        ASSERT_EQ(trayCalls().size(), 2u);
        EXPECT_EQ(trayCalls()[0].message, static_cast<DWORD>(NIM_ADD));
        EXPECT_EQ(trayCalls()[0].flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
        EXPECT_EQ(trayCalls()[0].icon, base);
        EXPECT_EQ(trayCalls()[0].tip, L"");
        EXPECT_EQ(trayCalls()[1].message, static_cast<DWORD>(NIM_SETVERSION));
        EXPECT_EQ(trayCalls()[1].version, 3u);
    }
    // Leaving the block destroys the icon, and its last call deletes it from the notification
    // area.
    EXPECT_EQ(trayCalls().back().message, static_cast<DWORD>(NIM_DELETE));
    DestroyIcon(base);
}

TEST_F(TrayIconTest, LongTipsAreShortenedToSixtyOneCharactersAndDots)
{
    TrayIcon icon(g_hwnd, 0, MSG_TRAY, nullptr);
    const std::string sixtyFour(64, 'a');
    // A 64-character tip fits and is passed through unchanged.
    icon.setTip(sixtyFour.c_str());
    EXPECT_EQ(tipOf(icon), sixtyFour);
    EXPECT_EQ(trayCalls().back().tip, std::wstring(64, L'a'));
    // At 65 characters the tip becomes 61 characters plus three dots, which keeps it at 64.
    icon.setTip((sixtyFour + "b").c_str());
    EXPECT_EQ(tipOf(icon), std::string(61, 'a') + "...");
    // Characters, not bytes: 65 two-byte letters are cut the same way.
    std::string umlauts;
    for (int i = 0; i < 65; ++i)
        umlauts += "\xC3\xA4";
    icon.setTip(umlauts.c_str());
    // The 65 two-byte letters are counted as characters, so the result is 64 characters, the same
    // as in the ASCII case.
    EXPECT_EQ(icon.tip().numCharacters(), 64);
    // Characters beyond the system's 127 units are cut whole.
    std::string astral;
    for (int i = 0; i < 64; ++i)
        astral += "\xF0\x9F\x98\x80";
    icon.setTip(astral.c_str());
    // Each four-byte character takes two UTF-16 units, so 64 of them need 128 units, more than the
    // 127 that fit. The even length of 126 shows that the cut did not split a pair.
    EXPECT_EQ(trayCalls().back().tip.size(), 126u);
    icon.setTip("");
    EXPECT_EQ(trayCalls().back().tip, L"");
    // An empty tip is still sent, and that modify carries only the tip flag.
    EXPECT_EQ(trayCalls().back().flags, static_cast<UINT>(NIF_TIP));
}

TEST_F(TrayIconTest, TheBadgeIsADiscInTheCornerScaledWithTheIcon)
{
    struct Case
    {
        int size;
        double diameter;
    };
    // The diameter is 9/16 of the icon size: 16 gives 9, 32 gives 18, and 20 gives 11.25.
    for (const Case c : {Case{16, 9.0}, Case{32, 18.0}, Case{20, 11.25}}) {
        SCOPED_TRACE(c.size);
        HICON base = makeIcon(c.size, false);
        HICON badged = composeBadgedIcon(base, kTrayBadgeSensitive);
        ASSERT_NE(badged, nullptr);
        int width = 0;
        int height = 0;
        const std::vector<uint32_t> pixels = iconPixels(badged, &width, &height);
        ASSERT_EQ(width, c.size);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(c.size * c.size));
        // The bottom row crosses the disc near its bottom: every pixel whose
        // centre lies within the radius.
        const double radius = c.diameter / 2;
        // For size 16 the radius is 4.5 and the centre is at 11.5. The bottom row's centres lie 4
        // below the disc centre, which leaves a horizontal reach of about 2.06. So columns 9 to 13
        // count, which is 5 pixels.
        int expected = 0;
        for (int x = 0; x < c.size; ++x)
            expected += std::hypot(x + 0.5 - (c.size - radius), c.size - 0.5 - (c.size - radius)) <= radius ? 1 : 0;
        EXPECT_EQ(badgeWidthOnBottomRow(pixels, c.size, 0xFF336699u), expected);
        // The centre is red, the edge a white ring, the far corner untouched.
        const int centre = static_cast<int>(c.size - radius);
        EXPECT_EQ(pixels[static_cast<size_t>(centre * c.size + centre)], 0xFFDC2828u);
        // Only the alpha of the bottom-right pixel is checked, so its colour is not pinned down.
        EXPECT_EQ(pixels[static_cast<size_t>((c.size - 1) * c.size + c.size - 1)] >> 24, 0xFFu);
        EXPECT_EQ(pixels[0], 0xFF336699u);
        DestroyIcon(badged);
        DestroyIcon(base);
    }
}

TEST_F(TrayIconTest, ThePausedBadgeIsAmberWithTwoBars)
{
    std::vector<uint32_t> pixels(32 * 32, 0xFF000000u);
    // The badge is drawn directly into a plain pixel buffer, so its geometry can be checked
    // without building an icon.
    drawTrayBadge(pixels.data(), 32, 32, kTrayBadgePaused);
    // Diameter 18, centre (23, 23), bars 2 wide and 8 high from (20, 19).
    const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 32 + x)]; };
    // The first bar covers x 20 to 21 and y 19 to 26. Column 22 and 23 form the amber gap, and the
    // second bar covers x 24 to 25.
    EXPECT_EQ(at(20, 19), 0xFF202020u);
    EXPECT_EQ(at(21, 26), 0xFF202020u);
    EXPECT_EQ(at(22, 22), 0xFFE0A000u);
    EXPECT_EQ(at(23, 22), 0xFFE0A000u);
    EXPECT_EQ(at(24, 22), 0xFF202020u);
    EXPECT_EQ(at(25, 26), 0xFF202020u);
    EXPECT_EQ(at(26, 22), 0xFFE0A000u);
    // Row 27 lies just below the eight rows of the bars, so it is amber again.
    EXPECT_EQ(at(20, 27), 0xFFE0A000u);
    EXPECT_EQ(at(0, 0), 0xFF000000u);
}

TEST_F(TrayIconTest, ALegacyIconKeepsItsTransparentPartsAroundTheBadge)
{
    HICON base = makeIcon(16, true);
    HICON badged = composeBadgedIcon(base, kTrayBadgePaused);
    ASSERT_NE(badged, nullptr);
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = iconPixels(badged, &width, &height);
    ASSERT_EQ(pixels.size(), 256u);
    // The top-left pixel is in the masked left half, so it must stay fully transparent after
    // composing.
    EXPECT_EQ(pixels[0] >> 24, 0u);
    // The bottom row at column 2 is in the left half and outside the disc, which covers columns 9
    // to 13 at size 16, so it stays transparent.
    EXPECT_EQ(pixels[15 * 16 + 2] >> 24, 0u);
    // The right half of the top row keeps the base colour, now opaque.
    EXPECT_EQ(pixels[12], 0xFF336699u);
    // Column 12 of the bottom row is inside the disc, so the badge is opaque there even though the
    // base had zero alpha.
    EXPECT_EQ(pixels[15 * 16 + 12] >> 24, 0xFFu);
    DestroyIcon(badged);
    DestroyIcon(base);
}

TEST_F(TrayIconTest, TheSameBadgeTwiceComposesOnce)
{
    HICON base = makeIcon(16, false);
    TrayIcon icon(g_hwnd, 0, MSG_TRAY, base);
    icon.setBadge(kTrayBadgePaused);
    const HICON shown = icon.shownIcon();
    // Setting a badge replaces the shown icon with a newly composed one and sends it to the shell.
    EXPECT_NE(shown, base);
    EXPECT_EQ(trayCalls().back().icon, shown);
    // Setting the same badge again keeps the same handle and sends no further icon modify.
    icon.setBadge(kTrayBadgePaused);
    EXPECT_EQ(icon.shownIcon(), shown);
    EXPECT_EQ(modifications(NIF_ICON), 1);
    // Clearing the badge shows the base icon again, which takes one more icon modify.
    icon.setBadge(kTrayBadgeNone);
    EXPECT_EQ(icon.shownIcon(), base);
    EXPECT_EQ(modifications(NIF_ICON), 2);
}

TEST_F(TrayIconTest, TheTipShowsThePauseTheCurrentEntryOrTheClipboard)
{
    g_clipboardMonitor = new ClipboardMonitor();
    startUi();
    ASSERT_NE(g_trayIcon, nullptr);

    // Emptying the real clipboard gives the tip's empty case.
    ASSERT_TRUE(OpenClipboard(g_hwnd));
    EmptyClipboard();
    CloseClipboard();
    refreshTrayIcon(false);
    EXPECT_EQ(tipOf(*g_trayIcon), "<empty>");

    ClipboardEntry* entry = g_clipboardMonitor->insertEntryOwned(new ClipboardEntry("  Fish & chips\r\nand more"), 0, false);
    ASSERT_NE(entry, nullptr);
    // The monitor refreshes the tray when its current entry changes.
    g_clipboardMonitor->makeCurrent(entry);
    // Leading spaces are dropped, the ampersand is doubled, and each of the two line-break
    // characters becomes a space.
    EXPECT_EQ(tipOf(*g_trayIcon), "Fish && chips  and more");

    // Pausing both changes the tip and sets the paused badge. Resuming clears the badge.
    ui->toggleEnabled();
    EXPECT_EQ(tipOf(*g_trayIcon), "<monitoring is paused>");
    EXPECT_EQ(g_trayIcon->badge(), kTrayBadgePaused);
    ui->toggleEnabled();
    EXPECT_EQ(g_trayIcon->badge(), kTrayBadgeNone);
}

TEST_F(TrayIconTest, SystrayOffRemovesTheIconAndOnBringsItBack)
{
    startUi();
    ASSERT_NE(g_trayIcon, nullptr);
    g_settings.systray = 0;
    refreshTrayIcon(false);
    // Turning the setting off destroys the icon object and deletes the icon from the notification
    // area.
    EXPECT_EQ(g_trayIcon, nullptr);
    EXPECT_EQ(trayCalls().back().message, static_cast<DWORD>(NIM_DELETE));
    g_settings.systray = 1;
    g_settings.icon = 3;
    refreshTrayIcon(false);
    ASSERT_NE(g_trayIcon, nullptr);
    // The add is third from the end, so two more calls follow it once the icon comes back.
    EXPECT_EQ(trayCalls()[trayCalls().size() - 3].message, static_cast<DWORD>(NIM_ADD));
    // The recreated icon uses the image chosen by the icon setting.
    EXPECT_EQ(g_trayIcon->shownIcon(), trayIconImage(3));
    EXPECT_NE(trayIconImage(3), nullptr);

    // Quitting through the main window destroys the icon as well.
    SendMessageW(g_hwnd, MSG_QUIT, 0, 0);
    EXPECT_EQ(g_trayIcon, nullptr);
}

TEST_F(TrayIconTest, TheRealNotificationAreaTakesTheIcon)
{
    // With a null shell function set, the icon goes through the system's notification area. This
    // test checks that the add succeeds and that changes to the tip and badge, followed by
    // destruction, go through.
    setShellNotifyIconCall(nullptr);
    HICON base = makeIcon(16, false);
    {
        TrayIcon icon(g_hwnd, 7, MSG_TRAY, base);
        EXPECT_TRUE(icon.added());
        icon.setTip("Quibo test");
        icon.setBadge(kTrayBadgeSensitive);
    }
    DestroyIcon(base);
}

// Explorer forgets every icon when it restarts and then tells top-level
// windows with its registered message; the icon must come back as it was.
// The message is posted to the program's window rather than broadcast, so
// that suites running beside this one in the same prefix are not disturbed.
TEST_F(TrayIconTest, ARestartedTaskbarGetsTheIconBackWithItsTipAndBadge)
{
    startUi();
    ASSERT_NE(g_trayIcon, nullptr);
    // Pausing gives the icon a badge and a tip that both differ from the defaults, so the re-add
    // can show that both were kept.
    ui->toggleEnabled();
    ASSERT_EQ(g_trayIcon->badge(), kTrayBadgePaused);
    const HICON badged = g_trayIcon->shownIcon();
    ASSERT_NE(badged, trayIconImage(g_settings.icon));

    // The calls are cleared so that the indices below count only what the restart message causes.
    trayCalls().clear();
    ASSERT_NE(taskbarCreatedMessage(), 0u);
    ASSERT_TRUE(PostMessageW(g_hwnd, taskbarCreatedMessage(), 0, 0));
    pump();
    ASSERT_EQ(trayCalls().size(), 2u);
    EXPECT_EQ(trayCalls()[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(trayCalls()[0].flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(trayCalls()[0].icon, badged);
    EXPECT_EQ(trayCalls()[0].tip, L"<monitoring is paused>");
    EXPECT_EQ(trayCalls()[1].message, static_cast<DWORD>(NIM_SETVERSION));
    EXPECT_EQ(trayCalls()[1].version, 3u);
    EXPECT_TRUE(g_trayIcon->added());
    ui->toggleEnabled();

    // With the icon switched off the message adds nothing.
    g_settings.systray = 0;
    refreshTrayIcon(false);
    trayCalls().clear();
    ASSERT_TRUE(PostMessageW(g_hwnd, taskbarCreatedMessage(), 0, 0));
    pump();
    EXPECT_TRUE(trayCalls().empty());
    EXPECT_EQ(g_trayIcon, nullptr);
}

namespace {

// The shell as it answers when it kept the icon: the add is refused.
BOOL shellThatKeptTheIcon(DWORD message, NOTIFYICONDATAW* data)
{
    // The call is recorded exactly as the fixture's function would record it, but every NIM_ADD is
    // reported as failed.
    recordTrayCall(message, data);
    // All other messages succeed, so the modify that follows the refused add goes through.
    return message != NIM_ADD;
}

} // namespace

TEST_F(TrayIconTest, ATaskbarThatKeptTheIconGetsItBroughtUpToDate)
{
    startUi();
    ASSERT_NE(g_trayIcon, nullptr);
    ui->toggleEnabled();
    const HICON badged = g_trayIcon->shownIcon();

    trayCalls().clear();
    const ShellNotifyIconCall previous = setShellNotifyIconCall(shellThatKeptTheIcon);
    ASSERT_TRUE(PostMessageW(g_hwnd, taskbarCreatedMessage(), 0, 0));
    pump();
    setShellNotifyIconCall(previous);

    // Three calls are made: the refused add, a second call, and then a modify that carries the
    // message, icon and tip together.
    ASSERT_EQ(trayCalls().size(), 3u);
    EXPECT_EQ(trayCalls()[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(trayCalls()[2].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(trayCalls()[2].flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(trayCalls()[2].icon, badged);
    EXPECT_EQ(trayCalls()[2].tip, L"<monitoring is paused>");
    EXPECT_TRUE(g_trayIcon->added());
    ui->toggleEnabled();
}
