#include "clipboard/ClipboardProbes.h"
#include "fixtures/MessageOnlyWindow.h"
#include "fixtures/clipboard/ClipboardWriter.h"

#include <gtest/gtest.h>

namespace {

// A clipboard owner that announces CF_UNICODETEXT and renders it only when
// told to: delayed rendering, as slow programs do.
LRESULT CALLBACK delayedOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RENDERFORMAT || message == WM_RENDERALLFORMATS)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

}

TEST(ClipboardProbesTest, EmptyProbeTellsEmptyFromFilledAndFailsWhileHeld)
{
    ClipboardWriter writer;
    TestWindow window;

    const uint32_t emptied = writer.empty();
    ASSERT_NE(emptied, 0u);
    ClipboardEmptyProbe probe = probeClipboardEmpty(window.get());
    EXPECT_TRUE(probe.ok);
    EXPECT_TRUE(probe.empty);
    EXPECT_EQ(probe.sequence, emptied);

    const uint32_t filled = writer.writeText("filled");
    probe = probeClipboardEmpty(window.get());
    EXPECT_TRUE(probe.ok);
    EXPECT_FALSE(probe.empty);
    EXPECT_EQ(probe.sequence, filled);

    ASSERT_TRUE(writer.holdOpen());
    probe = probeClipboardEmpty(window.get());
    writer.release();
    EXPECT_FALSE(probe.ok);
}

TEST(ClipboardProbesTest, MainFormatFollowsThePriorityAndItsDataIsProbed)
{
    ClipboardWriter writer;
    TestWindow window;
    const UINT app = registeredFormat("Quibo Test Application Format");
    const UINT ignore = registeredFormat("Clipboard Viewer Ignore");

    const struct
    {
        std::vector<ClipItem> items;
        uint32_t main;
    } cases[] = {
        {{bytesItem(app, {1}), dropItem({"C:\\a.txt"}), textItem("t")}, CF_UNICODETEXT},
        // The system offers a DIB as CF_BITMAP as well.
        {{bytesItem(app, {1}), dibItem(1, 1, {0xFF0000FF}), dropItem({"C:\\a.txt"})}, CF_BITMAP},
        {{bytesItem(app, {1}), dropItem({"C:\\a.txt"})}, CF_HDROP},
        {{bytesItem(ignore, {0}), bytesItem(CF_LOCALE, {9, 4, 0, 0}), bytesItem(app, {1})}, app},
        {{bytesItem(ignore, {0})}, 0},
    };
    for (const auto& c : cases) {
        ASSERT_NE(writer.write(c.items), 0u);
        ASSERT_TRUE(OpenClipboard(window.get()));
        const uint32_t main = pickMainFormat(ignore);
        CloseClipboard();
        EXPECT_EQ(main, c.main);
    }

    ASSERT_NE(writer.writeText("present"), 0u);
    EXPECT_EQ(probeMainFormatData(window.get(), ignore), 2);

    // Announced and not rendered yet.
    HWND owner = nullptr;
    writer.run([&](HWND) {
        owner = createMessageOnlyWindow(L"QuiboDelayedOwner", delayedOwnerProc);
        OpenClipboard(owner);
        EmptyClipboard();
        SetClipboardData(CF_UNICODETEXT, nullptr);
        CloseClipboard();
    });
    EXPECT_EQ(probeMainFormatData(window.get(), ignore), 1);
    writer.run([&](HWND) { DestroyWindow(owner); });

    ASSERT_TRUE(writer.holdOpen());
    EXPECT_EQ(probeMainFormatData(window.get(), ignore), 0);
    writer.release();
}
