/*
 * Drives a live clipboard monitor through MonitorTest. Content is written by a writer thread or by
 * the monitor's own listener window. The tests then check which entries the history gains, which
 * entry is current, what registered monitor plug-ins were told, and the sensitive mark. Items are
 * built with helpers such as textItem, dibItem, dropItem and bytesItem, and copy and copyText
 * return the sequence number of the change they make. Settings are toggled per case through
 * captureSettings(), while m_services records sounds, saves and a sensitivePresent flag for each
 * capture.
 */
#include "clipmon/DecliningPlugin.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "fixtures/MessageOnlyWindow.h"
#include "fixtures/PixelPattern.h"
#include "fixtures/clipmon/MonitorFixture.h"
#include "fixtures/clipmon/TestMonitors.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

using CaptureTest = MonitorTest;

// Registered by name, so it counts as a non-standard format and ends up in a generic entry.
const char kAppFormat[] = "Quibo Test Application Format";

ClipItem appItem(std::vector<uint8_t> bytes = {1, 2, 3})
{
    // Bytes under the registered test format, {1, 2, 3} unless others are given.
    return bytesItem(registeredFormat(kAppFormat), bytes);
}

// A source that announces text for delayed rendering and can deliver it only
// from a given tick count on, as a slow program does.
DWORD g_renderFrom = 0;

LRESULT CALLBACK slowSourceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RENDERFORMAT) {
        // This comparison survives wrap-around: the unsigned difference stays below 0x80000000
        // only once the tick count has reached g_renderFrom. Set 150 ms ahead, it first wraps to
        // 4294967146, so nothing is rendered yet.
        if (wParam == CF_UNICODETEXT && GetTickCount() - g_renderFrom < 0x80000000u) {
            setClipItem(textItem("late text"));
        }
        return 0;
    }
    if (message == WM_RENDERALLFORMATS)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

std::string mainFormatOf(ClipboardEntry* entry)
{
    return entry != nullptr ? entry->mainFormatName.getValueSafe() : "<none>";
}

}

TEST_F(CaptureTest, EachKindOfContentBecomesItsEntryType)
{
    RegisteredMonitor plugin;
    copyText("hello \xE2\x9C\x93");
    // New entries go to index 0, so each check looks at entryAt(0).
    ASSERT_EQ(m_monitor->entryCount(), 1);
    EXPECT_EQ(m_monitor->entryAt(0)->typeCode(), TextEntryType);
    EXPECT_EQ(entryText(0), "hello \xE2\x9C\x93");
    EXPECT_EQ(mainFormatOf(m_monitor->entryAt(0)), "CF_UNICODETEXT");

    // A DIB of 3 × 2 pixels, six in the pattern, is recorded as a bitmap entry whose main format
    // is CF_BITMAP.
    copy({dibItem(3, 2, pixelPattern(6, 1, 1))});
    ASSERT_EQ(m_monitor->entryCount(), 2);
    auto* bitmap = static_cast<ClipboardBitmapEntry*>(m_monitor->entryAt(0));
    EXPECT_EQ(bitmap->typeCode(), BitmapEntryType);
    EXPECT_EQ(bitmap->width, 3);
    EXPECT_EQ(bitmap->height, 2);
    EXPECT_EQ(mainFormatOf(bitmap), "CF_BITMAP");

    copy({dropItem({"C:\\one.txt", "C:\\two.txt"})});
    ASSERT_EQ(m_monitor->entryCount(), 3);
    auto* files = static_cast<ClipboardFileListEntry*>(m_monitor->entryAt(0));
    EXPECT_EQ(files->typeCode(), FileListEntryType);
    ASSERT_EQ(files->names.getNumItems(), 2);
    EXPECT_STREQ(files->names.enumItem(1)->getValue(), "C:\\two.txt");
    EXPECT_EQ(mainFormatOf(files), "CF_HDROP");

    // CF_LOCALE is passed over; the generic entry names the application format, and winnerBytes is
    // that format's 4 bytes.
    copy({bytesItem(CF_LOCALE, {9, 4, 0, 0}), appItem({5, 6, 7, 8})});
    ASSERT_EQ(m_monitor->entryCount(), 4);
    auto* generic = static_cast<GenericClipboardEntry*>(m_monitor->entryAt(0));
    EXPECT_EQ(generic->typeCode(), GenericEntryType);
    EXPECT_STREQ(generic->formatName.getValue(), kAppFormat);
    EXPECT_EQ(mainFormatOf(generic), kAppFormat);
    EXPECT_EQ(generic->winnerBytes, 4);

    // Each new entry became the entry on the clipboard.
    EXPECT_EQ(m_monitor->currentEntry().get(), m_monitor->entryAt(0));

    // Monitor plug-ins heard of each new entry at the top, with the text of a
    // text entry only.
    std::vector<std::string> added;
    // Only ENTRY_ADDED calls are kept, each written as index, type code and text.
    for (const MonitorCall& call : plugin.monitor.calls) {
        if (call.code == svc_QuiboClipboardMonitor::ENTRY_ADDED)
            added.push_back(std::to_string(call.index) + " " + std::to_string(call.number) + " " + call.text);
    }
    EXPECT_EQ(added, (std::vector<std::string>{"0 " + std::to_string(TextEntryType) + " hello \xE2\x9C\x93",
                                               "0 " + std::to_string(BitmapEntryType) + " <null>",
                                               "0 " + std::to_string(FileListEntryType) + " <null>",
                                               "0 " + std::to_string(GenericEntryType) + " <null>"}));
}

TEST_F(CaptureTest, TheMainFormatFollowsThePriority)
{
    RegisteredMonitor plugin;
    const struct
    {
        const char* what;
        std::vector<ClipItem> items;
        uint32_t type;
        // The code of the first plug-in call for the change, as the rows show: 10 for text, 20 for
        // a bitmap, 40 for a file list and 60 for another format. Each row lists lower-priority
        // items first, so the winner comes from priority rather than order.
        int askedCode;
    } cases[] = {
        {"text first", {appItem(), dropItem({"C:\\a"}), bitmapItem(1, 1, pixelPattern(1, 1, 2)), textItem("t1")}, TextEntryType, 10},
        {"bitmap before its DIB", {appItem(), dropItem({"C:\\b"}), bitmapItem(1, 1, pixelPattern(1, 1, 3))}, BitmapEntryType, 20},
        {"a DIB before a file list", {appItem(), dropItem({"C:\\c"}), dibItem(1, 1, pixelPattern(1, 1, 4))}, BitmapEntryType, 20},
        {"file list before other formats", {appItem(), dropItem({"C:\\d"})}, FileListEntryType, 40},
        {"first non-standard format", {bytesItem(CF_LOCALE, {9, 4, 0, 0}), appItem({9})}, GenericEntryType, 60},
    };
    int expectedCount = 0;
    for (const auto& c : cases) {
        // Cleared per row so that front() is the first call about this copy.
        plugin.monitor.calls.clear();
        copy(c.items);
        // Every row adds one entry, since each carries different content.
        ASSERT_EQ(m_monitor->entryCount(), ++expectedCount) << c.what;
        EXPECT_EQ(m_monitor->entryAt(0)->typeCode(), c.type) << c.what;
        ASSERT_FALSE(plugin.monitor.calls.empty()) << c.what;
        EXPECT_EQ(plugin.monitor.calls.front().code, c.askedCode) << c.what;
    }
}

TEST_F(CaptureTest, PerTypeSwitchesKeepTheirTypeOut)
{
    CaptureSettings& settings = captureSettings();
    const struct
    {
        const char* what;
        // Pointer to the int switch the row turns on.
        int CaptureSettings::*setting;
        std::vector<ClipItem> items;
        // Text switched off keeps the whole change out even though a bitmap is present; a bitmap
        // alone still gets in.
        bool recorded;
    } cases[] = {
        {"no text, text and bitmap", &CaptureSettings::noTextEntries, {textItem("tb"), bitmapItem(1, 1, pixelPattern(1, 1, 5))}, false},
        {"no text, bitmap alone", &CaptureSettings::noTextEntries, {bitmapItem(1, 1, pixelPattern(1, 1, 6))}, true},
        {"no bitmaps, DIB", &CaptureSettings::noBitmapEntries, {dibItem(1, 1, pixelPattern(1, 1, 7))}, false},
        {"no bitmaps, text", &CaptureSettings::noBitmapEntries, {textItem("t")}, true},
        {"no files", &CaptureSettings::noFileEntries, {dropItem({"C:\\x"})}, false},
        {"no other formats", &CaptureSettings::noOtherEntries, {appItem({4, 4})}, false},
        {"no other formats, text", &CaptureSettings::noOtherEntries, {textItem("other")}, true},
    };
    for (const auto& c : cases) {
        // Every switch is reset to its default before the row sets its own, so rows never combine.
        settings = CaptureSettings();
        settings.*(c.setting) = 1;
        const int before = m_monitor->entryCount();
        copy(c.items);
        EXPECT_EQ(m_monitor->entryCount(), before + (c.recorded ? 1 : 0)) << c.what;
        if (!c.recorded) {
            // A change kept out leaves no current entry rather than the previous one.
            EXPECT_FALSE(m_monitor->currentEntry()) << c.what;
        }
    }
}

TEST_F(CaptureTest, PrivacyMarkersKeepTheContentOutAndTellThePlugins)
{
    RegisteredMonitor plugin;
    const UINT ignore = registeredFormat("Clipboard Viewer Ignore");
    const UINT exclude = registeredFormat("ExcludeClipboardContentFromMonitorProcessing");
    const UINT canInclude = registeredFormat("CanIncludeInClipboardHistory");
    const UINT canUpload = registeredFormat("CanUploadToCloudClipboard");
    const struct
    {
        const char* what;
        ClipItem marker;
        // Of the history markers only a 4-byte value of 1 lets the content in; a 2-byte value
        // keeps it out, and the cloud-upload marker does not block the history.
        bool recorded;
    } cases[] = {
        {"viewer ignore", bytesItem(ignore, {0}), false},
        {"exclude from monitors", bytesItem(exclude, {0}), false},
        {"history not allowed", dwordItem(canInclude, 0), false},
        {"history allowed", dwordItem(canInclude, 1), true},
        {"history value of 2 bytes", bytesItem(canInclude, {1, 0}), false},
        {"cloud upload not allowed", dwordItem(canUpload, 0), true},
    };
    int n = 0;
    for (const auto& c : cases) {
        plugin.monitor.calls.clear();
        // A fresh seed per row makes a current entry, so the check below shows that the marked
        // copy cleared it.
        copyText("seed " + std::to_string(n));
        ASSERT_TRUE(m_monitor->currentEntry()) << c.what;
        const int before = m_monitor->entryCount();
        // n++ keeps each marked text distinct from earlier rows, so none is treated as a
        // duplicate.
        copy({textItem("marked " + std::to_string(n++)), c.marker});
        EXPECT_EQ(m_monitor->entryCount(), before + (c.recorded ? 1 : 0)) << c.what;
        if (c.recorded)
            continue;
        EXPECT_FALSE(m_monitor->currentEntry()) << c.what;
        // One code-70 call with number 2 for a privacy marker; the sensitive-text test sees number
        // 1 instead.
        ASSERT_EQ(plugin.monitor.count(70), 1) << c.what;
        EXPECT_EQ(plugin.monitor.calls.back().number, 2) << c.what;
        EXPECT_EQ(plugin.monitor.count(10), 1) << c.what;   // only the seed was asked about
    }
}

TEST_F(CaptureTest, AMarkerWhoseValueNeverArrivesKeepsTheContentOut)
{
    const UINT canInclude = registeredFormat("CanIncludeInClipboardHistory");
    const size_t before = m_services.sensitivePresent.size();
    m_writer.run([&](HWND window) {
        OpenClipboard(window);
        EmptyClipboard();
        // 8 bytes hold L"abc" with its terminator, two bytes per character.
        HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 8);
        std::memcpy(GlobalLock(text), L"abc", 8);
        GlobalUnlock(text);
        SetClipboardData(CF_UNICODETEXT, text);
        // Announced for delayed rendering; the writer never renders it.
        SetClipboardData(canInclude, nullptr);
        CloseClipboard();
    });
    // Waits on the capture itself, since no entry appears to wait for.
    ASSERT_TRUE(pumpUntil([&] { return m_services.sensitivePresent.size() > before; }, 5000));
    EXPECT_EQ(m_monitor->entryCount(), 0);
}

TEST_F(CaptureTest, SensitiveTextIsHeldBackOnlyWhileTheFilterIsOn)
{
    RegisteredMonitor plugin;
    const uint32_t sequence = copyText("password=hunter2");
    EXPECT_EQ(m_monitor->entryCount(), 0);
    // The held-back text leaves a valid mark carrying its change's sequence, which
    // forceSaveClipboardText later takes.
    const SensitiveMark mark = m_monitor->sensitiveClipboardMark();
    EXPECT_TRUE(mark.valid);
    EXPECT_EQ(mark.sequence, sequence);
    EXPECT_TRUE(m_services.sensitivePresent.back());
    ASSERT_EQ(plugin.monitor.count(70), 1);
    EXPECT_EQ(plugin.monitor.calls.back().number, 1);
    // No code-10 call: held-back text is not put to the plug-in for recording.
    EXPECT_EQ(plugin.monitor.count(10), 0);

    // The next change clears the mark.
    copyText("plain words");
    EXPECT_FALSE(m_monitor->sensitiveClipboardMark().valid);
    EXPECT_FALSE(m_services.sensitivePresent.back());

    captureSettings().ignoreSensitive = 0;
    copyText("password=hunter2");
    // With the filter off, the same text is recorded at the top, above the earlier entry.
    EXPECT_EQ(texts(), (std::vector<std::string>{"password=hunter2", "plain words"}));
    EXPECT_FALSE(m_monitor->sensitiveClipboardMark().valid);

    // Text the history holds already is recorded as usual: it moves to the top.
    captureSettings().ignoreSensitive = 1;
    copyText("other words");
    // Already in history, the text is promoted and no mark is left.
    copyText("password=hunter2");
    EXPECT_EQ(texts(), (std::vector<std::string>{"password=hunter2", "other words", "plain words"}));
    EXPECT_FALSE(m_monitor->sensitiveClipboardMark().valid);
}

TEST_F(CaptureTest, HeldBackTextIsSavedWhenTheUserAsksWhileItIsStillThere)
{
    RegisteredMonitor declining;
    // The plug-in declines every change, yet the forced save below still records the text.
    declining.monitor.declines = true;
    copyText("api_key=abcdef");
    const SensitiveMark mark = m_monitor->sensitiveClipboardMark();
    ASSERT_TRUE(mark.valid);
    ASSERT_EQ(m_monitor->entryCount(), 0);

    // A forced save overrides a plug-in's decline.
    EXPECT_TRUE(m_monitor->forceSaveClipboardText(mark));
    ASSERT_EQ(m_monitor->entryCount(), 1);
    EXPECT_EQ(entryText(0), "api_key=abcdef");
    // The forced entry is flagged with sensitive = 1.
    EXPECT_EQ(m_monitor->entryAt(0)->sensitive, 1u);
    EXPECT_FALSE(m_monitor->sensitiveClipboardMark().valid);
    EXPECT_FALSE(m_services.sensitivePresent.back());

    // Once the clipboard moved on, an old mark saves nothing.
    copyText("token=zyxwvu");
    const SensitiveMark second = m_monitor->sensitiveClipboardMark();
    ASSERT_TRUE(second.valid);
    // A newer write on the writer thread changes the sequence, so second no longer matches.
    m_writer.writeText("newer");
    EXPECT_FALSE(m_monitor->forceSaveClipboardText(second));
    // A default mark is not valid and saves nothing.
    EXPECT_FALSE(m_monitor->forceSaveClipboardText(SensitiveMark()));
}

TEST_F(CaptureTest, TextItsSourceMarkedPrivateIsNeverOfferedForAForcedSave)
{
    const UINT exclude = registeredFormat("ExcludeClipboardContentFromMonitorProcessing");
    const size_t before = m_services.sensitivePresent.size();
    // The exclusion marker comes with text that would otherwise be held back; every capture since
    // reports no sensitive content.
    copy({textItem("password=hunter2hunter2"), bytesItem(exclude, {0})});
    EXPECT_FALSE(m_monitor->sensitiveClipboardMark().valid);
    for (size_t i = before; i < m_services.sensitivePresent.size(); ++i)
        EXPECT_FALSE(m_services.sensitivePresent[i]);
    EXPECT_FALSE(m_monitor->forceSaveClipboardText(m_monitor->sensitiveClipboardMark()));
    EXPECT_EQ(m_monitor->entryCount(), 0);
}

// The same rule when monitoring is switched back on and the clipboard is
// looked at again: marked text is never judged, however it looks.
TEST_F(CaptureTest, TheCheckAfterAPauseLeavesMarkedTextUnjudgedToo)
{
    const struct
    {
        const char* what;
        ClipItem marker;
    } cases[] = {
        {"viewer ignore", bytesItem(registeredFormat("Clipboard Viewer Ignore"), {0})},
        {"exclude from monitors", bytesItem(registeredFormat("ExcludeClipboardContentFromMonitorProcessing"), {0})},
        {"history not allowed", dwordItem(registeredFormat("CanIncludeInClipboardHistory"), 0)},
    };
    for (const auto& c : cases) {
        // Paused while the marked text is written, so only refreshLiveClipboardState looks at it.
        captureSettings().enabled = 0;
        copy({textItem("password=hunter2hunter2"), c.marker});
        captureSettings().enabled = 1;
        const size_t before = m_services.sensitivePresent.size();
        m_monitor->refreshLiveClipboardState();
        EXPECT_FALSE(m_monitor->sensitiveClipboardMark().valid) << c.what;
        // The refresh adds a capture result of its own, and it reports nothing sensitive.
        ASSERT_GT(m_services.sensitivePresent.size(), before) << c.what;
        EXPECT_FALSE(m_services.sensitivePresent.back()) << c.what;
        EXPECT_FALSE(m_monitor->forceSaveClipboardText(m_monitor->sensitiveClipboardMark())) << c.what;
    }
    EXPECT_EQ(m_monitor->entryCount(), 0);
}

TEST_F(CaptureTest, ADecliningPluginKeepsTheChangeOutAndIsRemembered)
{
    {
        // Scoped so this plug-in is gone before the next block and before the final copy.
        RegisteredMonitor declining;
        declining.monitor.declines = true;
        declining.monitor.answersWhy = true;
        declining.monitor.name = "Vault";
        declining.monitor.reason = "Copied from the vault.";
        const uint32_t sequence = copyText("secret notes");
        EXPECT_EQ(m_monitor->entryCount(), 0);
        // The monitor remembers the declined change's sequence, the plug-in's name and its reason.
        EXPECT_EQ(m_monitor->declineSequence(), sequence);
        EXPECT_STREQ(m_monitor->declinePlugin().getValue(), "Vault");
        EXPECT_STREQ(m_monitor->declineReason().getValue(), "Copied from the vault.");
    }
    {
        // A loaded test plug-in that declines everything; takeCodes hands back the codes it was
        // called with.
        DecliningPlugin plugin;
        ASSERT_TRUE(plugin.loaded());
        const uint32_t sequence = copy({dropItem({"C:\\declined.txt"})});
        EXPECT_EQ(m_monitor->entryCount(), 0);
        EXPECT_EQ(m_monitor->declineSequence(), sequence);
        EXPECT_STREQ(m_monitor->declinePlugin().getValue(), "Declining Test Monitor");
        EXPECT_STREQ(m_monitor->declineReason().getValue(), "Test plug-ins decline everything.");
        // A file list is asked about with code 40 before the decline, then code 100 follows.
        EXPECT_EQ(DecliningPlugin::takeCodes(), (std::vector<int>{40, 100}));
    }
    // With both decliners gone, text is recorded again.
    copyText("accepted");
    EXPECT_EQ(texts(), std::vector<std::string>{"accepted"});
}

TEST_F(CaptureTest, PausedMonitoringRecordsNothing)
{
    captureSettings().enabled = 0;
    // Written directly rather than through copyText, since a paused monitor adds nothing to wait
    // for; pump(300) gives it time to act.
    m_writer.writeText("while paused");
    pump(300);
    EXPECT_EQ(m_monitor->entryCount(), 0);
    captureSettings().enabled = 1;
    copyText("after the pause");
    EXPECT_EQ(texts(), std::vector<std::string>{"after the pause"});
}

TEST_F(CaptureTest, TheOwnWriteIsKnownByItsSequenceNumberOnly)
{
    HWND own = m_monitor->listenerWindow();
    auto writeOwn = [&](const char* text) {
        ASSERT_TRUE(OpenClipboard(own));
        EmptyClipboard();
        const std::vector<uint8_t> bytes = textItem(text).bytes;
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    };

    writeOwn("own write");
    // The own write is recorded after the fact and returns the sequence of the change just made;
    // the capture of that sequence adds nothing.
    const uint32_t sequence = m_monitor->recordOwnWrite(own, false, 0);
    ASSERT_NE(sequence, 0u);
    ASSERT_TRUE(waitForCaptures(1));
    EXPECT_EQ(m_monitor->entryCount(), 0);

    // The same window writing without the record is captured, as a plug-in's
    // write through the monitor is.
    writeOwn("plug-in write");
    ASSERT_TRUE(waitForCaptures(1));
    EXPECT_EQ(texts(), std::vector<std::string>{"plug-in write"});

    // A foreign write right after an own write is captured.
    writeOwn("own again");
    // The record matches only that own sequence, so the foreign copy after it is captured and "own
    // again" never appears.
    ASSERT_NE(m_monitor->recordOwnWrite(own, false, 0), 0u);
    copyText("foreign right after");
    EXPECT_EQ(texts(), (std::vector<std::string>{"foreign right after", "plug-in write"}));
}

TEST_F(CaptureTest, TheSensitiveStateFollowsAnEntryWrittenBackFromASensitiveEntry)
{
    HWND own = m_monitor->listenerWindow();
    ASSERT_TRUE(OpenClipboard(own));
    EmptyClipboard();
    const std::vector<uint8_t> bytes = textItem("written back").bytes;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    // Passing true carries the sensitive state over: the capture reports sensitive content and a
    // mark with that sequence.
    const uint32_t sequence = m_monitor->recordOwnWrite(own, true, 0);
    ASSERT_NE(sequence, 0u);
    ASSERT_TRUE(waitForCaptures(1));
    EXPECT_TRUE(m_services.sensitivePresent.back());
    EXPECT_TRUE(m_monitor->sensitiveClipboardMark().valid);
    EXPECT_EQ(m_monitor->sensitiveClipboardMark().sequence, sequence);

    // Forgetting the marks forgets the sensitive own write too.
    m_monitor->forgetClipboardMarks();
    EXPECT_FALSE(m_monitor->sensitiveClipboardMark().valid);
}

TEST_F(CaptureTest, EqualContentIsRefreshedOrPromotedInsteadOfAddedTwice)
{
    captureSettings().playWavCopy = 1;
    pump(550);   // past the quiet period after the start
    for (int i = 0; i < 9; ++i)
        copyText("text " + std::to_string(i));
    // Each distinct copy plays click.wav once, nine sounds for nine copies.
    ASSERT_EQ(m_services.sounds.size(), 9u);
    EXPECT_EQ(m_services.sounds.back(), "click.wav");

    // The same text again: the current entry is refreshed in place, silently.
    copyText("text 8");
    EXPECT_EQ(m_monitor->entryCount(), 9);
    EXPECT_EQ(entryText(0), "text 8");
    EXPECT_EQ(m_services.sounds.size(), 9u);

    // Text an older entry holds moves that entry to the top.
    ClipboardEntry* older = m_monitor->entryAt(7);
    ASSERT_EQ(entryText(7), "text 1");
    const int savesBefore = m_services.saves;
    copyText("text 1");
    EXPECT_EQ(m_monitor->entryCount(), 9);
    EXPECT_EQ(m_monitor->entryAt(0), older);
    EXPECT_EQ(m_monitor->currentEntry().get(), older);
    // Promotion plays a sound, unlike refreshing the current entry.
    EXPECT_EQ(m_services.sounds.size(), 10u);
    EXPECT_TRUE(m_monitor->isDirty());

    // The deferred save follows 1.5 s after the first unsaved change.
    pump(1000);
    EXPECT_EQ(m_services.saves, savesBefore);
    EXPECT_TRUE(pumpUntil([&] { return m_services.saves > savesBefore; }, 2000));
    EXPECT_FALSE(m_monitor->isDirty());
}

TEST_F(CaptureTest, AnEmptiedClipboardHoldsNoEntry)
{
    copyText("before emptying");
    ASSERT_TRUE(m_monitor->currentEntry());
    const size_t before = m_services.sensitivePresent.size();
    // Emptying the clipboard clears the current entry but keeps the recorded one in history.
    m_writer.empty();
    ASSERT_TRUE(pumpUntil([&] { return m_services.sensitivePresent.size() > before; }, 5000));
    EXPECT_FALSE(m_monitor->currentEntry());
    EXPECT_EQ(m_monitor->entryCount(), 1);
}

TEST_F(CaptureTest, DataThatArrivesLateIsCapturedOnARetry)
{
    HWND source = nullptr;
    const size_t before = m_services.sensitivePresent.size();
    m_writer.run([&](HWND) {
        // Window and clipboard ownership both live on the writer thread, which answers the render
        // requests.
        source = createMessageOnlyWindow(L"QuiboSlowSource", slowSourceProc);
        g_renderFrom = GetTickCount() + 150;
        OpenClipboard(source);
        EmptyClipboard();
        SetClipboardData(CF_UNICODETEXT, nullptr);
        CloseClipboard();
    });
    // Up to 3 s for a retry after the 150 ms delay to find the text.
    ASSERT_TRUE(pumpUntil([&] { return m_monitor->entryCount() == 1; }, 3000));
    EXPECT_EQ(entryText(0), "late text");
    // The capture that found the text missing, and at least one retry.
    EXPECT_GE(m_services.sensitivePresent.size() - before, 2u);
    // Destroyed on the thread that created it.
    m_writer.run([&](HWND) { DestroyWindow(source); });
}

TEST_F(CaptureTest, ABurstOfDistinctCopiesLosesNone)
{
    // The writer copies the next text as soon as the monitor is through with
    // the one before, from its own thread, while this thread pumps.
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Auto-reset event handed to the services, so the worker waits for one capture per copy before
    // writing the next.
    m_services.captureDone = done;
    constexpr int kCopies = 15;
    std::atomic<bool> writerFinished{false};

    struct Burst
    {
        ClipboardWriter* writer;
        HANDLE done;
        std::atomic<bool>* finished;
    } burst{&m_writer, done, &writerFinished};
    HANDLE worker = CreateThread(
        nullptr, 0,
        [](void* context) -> DWORD {
            auto* b = static_cast<Burst*>(context);
            for (int i = 0; i < kCopies; ++i) {
                b->writer->run([i](HWND window) {
                    // The clipboard may still be held open, e.g. by the monitor reading the
                    // previous copy, so opening is retried every millisecond.
                    while (!OpenClipboard(window))
                        Sleep(1);
                    EmptyClipboard();
                    const std::vector<uint8_t> bytes = textItem("burst " + std::to_string(i)).bytes;
                    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
                    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
                    GlobalUnlock(memory);
                    SetClipboardData(CF_UNICODETEXT, memory);
                    CloseClipboard();
                });
                // Waits at most 5 s per capture, so a lost notice slows the burst instead of
                // hanging it.
                WaitForSingleObject(b->done, 5000);
            }
            *b->finished = true;
            return 0;
        },
        &burst, 0, nullptr);
    // This thread pumps so the monitor can capture while the worker writes.
    EXPECT_TRUE(pumpUntil([&] { return writerFinished.load(); }, 30000));
    WaitForSingleObject(worker, 5000);
    CloseHandle(worker);
    // Detached from the services before the event is closed.
    m_services.captureDone = nullptr;
    CloseHandle(done);

    std::vector<std::string> expected;
    // Expected newest first, from burst 14 down to burst 0.
    for (int i = kCopies - 1; i >= 0; --i)
        expected.push_back("burst " + std::to_string(i));
    EXPECT_EQ(texts(), expected);
}
