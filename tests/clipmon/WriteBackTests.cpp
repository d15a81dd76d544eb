/*
 * End-to-end tests of writing history entries back to the live clipboard: restoring an entry, the
 * history write used for pasting, plain-text restores, plug-in writes, emptying, and failed
 * writes. WriteBackTest builds on MonitorTest, whose monitor records the copies that m_writer
 * makes as the other program. copyAndCover and restore place an entry at index 1 and bring it
 * back, and readBack shows what the other program would then see. Parameterised suites cover
 * formats, storage modes and failure cases. A RecordingWritePort, installed with
 * setMonitorClipboardWritePort, refuses chosen formats; TearDown removes it and the storage
 * setting before the base teardown.
 */
#include "clipboard/ClipboardFormatNames.h"
#include "clipboard/PrivateFormatHandles.h"
#include "clipmon/ClipWriteResult.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipmon/ClipboardWritePort.h"
#include "clipmon/PluginClipboardWrite.h"
#include "clipmon/RecordingWritePort.h"
#include "entries/classes/ClipboardEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/storage/StorageProviders.h"
#include "fixtures/PixelPattern.h"
#include "fixtures/StorageSetting.h"
#include "fixtures/Wine.h"
#include "fixtures/clipboard/PayloadTestSupport.h"
#include "fixtures/clipmon/MonitorFixture.h"
#include "fixtures/clipmon/TestMonitors.h"
#include "liveclipboard/LiveCaptureResult.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>

namespace {

// A screen-compatible bitmap keeps no alpha on a 24-bit screen: pixels are
// compared by colour.
std::vector<uint32_t> colours(std::vector<uint32_t> pixels)
{
    // The mask keeps the low three bytes, so 0x80112233 becomes 0x00112233 and only the colour is
    // compared.
    for (uint32_t& p : pixels)
        p &= 0x00FFFFFF;
    return pixels;
}

// What the clipboard holds, read by the other program: every format, and
// the data of each asked-for one (pixels of CF_BITMAP, the paths of
// CF_HDROP as their text, the bytes of any other).
struct ReadBack
{
    std::vector<UINT> formats;
    std::map<UINT, std::vector<uint8_t>> data;
    std::vector<uint32_t> pixels;
    std::vector<std::string> paths;

    bool has(UINT format) const { return std::find(formats.begin(), formats.end(), format) != formats.end(); }
};

ReadBack readBack(ClipboardWriter& writer, const std::vector<UINT>& wanted)
{
    // Runs inside writer.run, so the clipboard is opened as the other program; if opening fails,
    // an empty ReadBack is returned.
    ReadBack back;
    writer.run([&](HWND window) {
        if (!openClipboardPatiently(window))
            return;
        // EnumClipboardFormats(0) gives the first format, and 0 ends the list.
        for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f))
            back.formats.push_back(f);
        for (UINT f : wanted) {
            HANDLE data = GetClipboardData(f);
            // CF_BITMAP and CF_HDROP are decoded whatever the handle; any other format is stored
            // only when it has data, so a missing format has no key in data.
            if (f == CF_BITMAP)
                back.pixels = colours(bitmapPixels(static_cast<HBITMAP>(data)));
            else if (f == CF_HDROP)
                back.paths = dropPaths(data);
            else if (data != nullptr)
                back.data[f] = handleBytes(data);
        }
        // The clipboard is closed before leaving the writer's thread, so it does not stay held for
        // the code under test.
        CloseClipboard();
    });
    return back;
}

class WriteBackTest : public MonitorTest
{
protected:
    void TearDown() override
    {
        // The port is cleared first, so the monitor stops pointing at a RecordingWritePort that
        // lived only in the test body.
        setMonitorClipboardWritePort(nullptr);
        // The storage setting is dropped before the base teardown, and MonitorTest::TearDown then
        // runs last.
        m_storage.reset();
        MonitorTest::TearDown();
    }

    void useStorageMode(int mode)
    {
        // A second call changes the mode of the existing setting instead of creating another one.
        if (m_storage)
            m_storage->setMode(mode);
        else
            m_storage = std::make_unique<StorageSetting>(mode);
    }

    // Copies the items, then other text, so that the entry of the items is
    // at index 1 and not on the clipboard.
    ClipboardEntry* copyAndCover(const std::vector<ClipItem>& items)
    {
        copy(items);
        ClipboardEntry* entry = m_monitor->entryAt(0);
        copyText("covering text");
        // After the covering copy, the items' entry must be the same object, moved down to index
        // 1.
        EXPECT_EQ(m_monitor->entryAt(1), entry);
        return entry;
    }

    // restoreEntry, then the clipboard change it caused is handled.
    bool restore(int index)
    {
        // The restore result is read before waiting, so it reflects restoreEntry alone.
        const bool restored = m_monitor->restoreEntry(index, false);
        EXPECT_TRUE(waitForCaptures(1));
        pump(30);
        return restored;
    }

    Markers m_markers;
    std::unique_ptr<StorageSetting> m_storage;
};

struct RoundTripCase
{
    const char* name;
    std::function<std::vector<ClipItem>()> items;
};

// gtest finds this overload to print the case by its name in failure messages.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoundTrips : public WriteBackTest, public testing::WithParamInterface<RoundTripCase>
{
};

TEST_P(RoundTrips, EntryComesBackWithEveryFormatByteForByte)
{
    const std::vector<ClipItem> items = GetParam().items();
    ClipboardEntry* entry = copyAndCover(items);
    ASSERT_NE(entry, nullptr);
    // The id is kept so that, after the entry moves, the history and the current entry can be
    // checked by identity.
    const uint64_t id = entry->id;
    const int count = m_monitor->entryCount();
    // The watcher is registered after the setup copies, so its calls show only what the restore
    // and the later copy cause.
    RegisteredMonitor watcher;

    ASSERT_TRUE(restore(1));
    // The own write was not captured again (no monitor plug-in was asked
    // about it): the entry only moved to the top.
    EXPECT_TRUE(watcher.monitor.calls.empty());
    // The count is unchanged, so the restore moved the entry instead of adding a new one.
    EXPECT_EQ(m_monitor->entryCount(), count);
    EXPECT_EQ(m_monitor->entryAt(0)->id, id);
    EXPECT_EQ(m_monitor->currentEntryId(), id);

    std::vector<UINT> wanted;
    for (const ClipItem& item : items)
        wanted.push_back(item.format);
    const ReadBack back = readBack(m_writer, wanted);
    for (const ClipItem& item : items) {
        ASSERT_TRUE(back.has(item.format)) << item.format;
        if (item.format == CF_BITMAP) {
            EXPECT_EQ(back.pixels, colours(item.pixels));
        } else if (item.format == CF_HDROP) {
            // The expected paths are decoded from the item's own bytes with the same dropPaths, so
            // both sides are compared as lists of paths.
            EXPECT_EQ(back.paths, dropPaths(bytesHandle(item.bytes).get()));
        } else {
            const auto found = back.data.find(item.format);
            ASSERT_NE(found, back.data.end()) << item.format;
            EXPECT_EQ(found->second, item.bytes) << item.format;
        }
    }
    // A restore in this suite carries none of the privacy markers.
    for (UINT marker : m_markers.all())
        EXPECT_FALSE(back.has(marker)) << marker;

    // A change by another program right after the write is captured.
    copyText("foreign right after");
    // Exactly one text ask shows that the restore before it added none, while the foreign copy was
    // handled.
    EXPECT_EQ(watcher.monitor.count(svc_QuiboClipboardMonitor::ASK_TEXT), 1);
    EXPECT_EQ(entryText(0), "foreign right after");
    EXPECT_EQ(m_monitor->entryCount(), count + 1);
}

const UINT kPrivateFormat = 0x0200;

INSTANTIATE_TEST_SUITE_P(
    WriteBack, RoundTrips,
    testing::Values(
        RoundTripCase{"Text",
                      [] {
                          // Each case pairs its main format with a registered format, and two of
                          // the four also add kPrivateFormat, so extra formats are checked beside
                          // the main one.
                          return std::vector<ClipItem>{textItem("round trip text"),
                                                       bytesItem(registeredFormat("Quibo Round Trip"), byteRun(300, 1)),
                                                       bytesItem(kPrivateFormat, byteRun(17, 9))};
                      }},
        RoundTripCase{"Bitmap",
                      [] {
                          return std::vector<ClipItem>{bitmapItem(5, 4, pixelPattern(5, 4)),
                                                       bytesItem(registeredFormat("Quibo Round Trip"), byteRun(40, 2))};
                      }},
        RoundTripCase{"FileList",
                      [] {
                          return std::vector<ClipItem>{dropItem({"C:\\Quibo\\one.txt", "C:\\Quibo\\zwei drei.txt"}),
                                                       bytesItem(registeredFormat("Quibo Round Trip"), byteRun(12, 3))};
                      }},
        RoundTripCase{"Generic",
                      [] {
                          return std::vector<ClipItem>{
                              bytesItem(registeredFormat("Quibo Round Trip Main"), byteRun(500, 5)),
                              bytesItem(registeredFormat("Quibo Round Trip"), byteRun(64, 4)),
                              bytesItem(kPrivateFormat, byteRun(3, 8))};
                      }}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

struct MarkerCase
{
    const char* name;
    int storageMode;
    bool sensitive;
    bool marked;
};

void PrintTo(const MarkerCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrivateWrites : public WriteBackTest, public testing::WithParamInterface<MarkerCase>
{
};

TEST_P(PrivateWrites, MarkersExactlyWhenTheWriteIsPrivate)
{
    const MarkerCase& c = GetParam();
    ClipboardEntry* entry = copyAndCover({textItem("private or not")});
    entry->setSensitive(c.sensitive);
    useStorageMode(c.storageMode);
    ASSERT_TRUE(restore(1));

    const ReadBack back = readBack(m_writer, m_markers.all());
    for (UINT marker : m_markers.all())
        EXPECT_EQ(back.has(marker), c.marked) << marker;
    if (c.marked) {
        // Each marker holds zeros: one byte for ignore and exclude, four bytes for canInclude and
        // canUpload.
        EXPECT_EQ(back.data.at(m_markers.ignore), std::vector<uint8_t>{0});
        EXPECT_EQ(back.data.at(m_markers.exclude), std::vector<uint8_t>{0});
        EXPECT_EQ(back.data.at(m_markers.canInclude), std::vector<uint8_t>(4, 0));
        EXPECT_EQ(back.data.at(m_markers.canUpload), std::vector<uint8_t>(4, 0));
    }
    // The sensitive state follows the entry now on the clipboard.
    EXPECT_EQ(m_monitor->sensitiveClipboardMark().valid, c.sensitive);
    ASSERT_FALSE(m_services.sensitivePresent.empty());
    EXPECT_EQ(m_services.sensitivePresent.back(), c.sensitive);
    EXPECT_EQ(m_monitor->entryAt(0), entry);

    // The history write that the paste uses marks its content the same way.
    ClipboardEntry* pasted = copyAndCover({textItem("pasted, private or not")});
    pasted->setSensitive(c.sensitive);
    ClipWriteResult result;
    // An expected sequence of 0 skips the check against the current clipboard, so this write goes
    // ahead whatever the clipboard now holds.
    m_monitor->writeEntryToClipboard(result, pasted, 0, true);
    ASSERT_EQ(result.state, ClipWriteFull);
    const ReadBack pastedBack = readBack(m_writer, m_markers.all());
    for (UINT marker : m_markers.all())
        EXPECT_EQ(pastedBack.has(marker), c.marked) << marker;
}

// Only a plain entry in mode 0 is written without markers; modes 1 and 2 or a sensitive entry add
// them.
INSTANTIATE_TEST_SUITE_P(WriteBack, PrivateWrites,
                         testing::Values(MarkerCase{"Permanent", 0, false, false},
                                         MarkerCase{"SessionOnly", 1, false, true},
                                         MarkerCase{"MemoryOnly", 2, false, true},
                                         MarkerCase{"SensitiveEntry", 0, true, true}),
                         [](const testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

TEST_F(WriteBackTest, EveryWriteOfASensitiveEntryLeavesItsTextHeldAsSensitive)
{
    const struct
    {
        const char* name;
        std::function<ClipWriteResult(ClipboardMonitor&, ClipboardEntry*)> write;
    } writes[] = {
        {"history write",
         [](ClipboardMonitor& monitor, ClipboardEntry* entry) {
             ClipWriteResult result;
             monitor.writeEntryToClipboard(result, entry, 0, true);
             return result;
         }},
        {"full write after a plain-text paste",
         [](ClipboardMonitor& monitor, ClipboardEntry* entry) {
             ClipWriteResult result;
             monitor.writeEntryToClipboard(result, entry, 0, false);
             return result;
         }},
        {"plain text",
         [](ClipboardMonitor& monitor, ClipboardEntry* entry) {
             ClipWriteResult result;
             monitor.restorePlainText(result, entry);
             return result;
         }},
    };
    // Each of the three writes runs for a plain entry and for a sensitive one, six rounds in all,
    // and each round starts from a fresh copy.
    for (const auto& w : writes) {
        for (bool sensitive : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (sensitive ? ", sensitive" : ""));
            ClipboardEntry* entry = copyAndCover({textItem(std::string("written by ") + w.name)});
            entry->setSensitive(sensitive);
            const ClipWriteResult result = w.write(*m_monitor, entry);
            ASSERT_EQ(result.state, ClipWriteFull);
            // The mark is valid exactly when the written entry is sensitive.
            EXPECT_EQ(m_monitor->sensitiveClipboardMark().valid, sensitive);
            // Sensitive content never goes out without the privacy markers.
            if (sensitive) {
                const ReadBack back = readBack(m_writer, m_markers.all());
                for (UINT marker : m_markers.all())
                    EXPECT_TRUE(back.has(marker)) << marker;
            }
            if (sensitive) {
                // The mark names the sequence of this write, so a later clear matches only while
                // this content is still on the clipboard.
                EXPECT_EQ(m_monitor->sensitiveClipboardMark().sequence, result.sequence);
            }
        }
    }
}

TEST_F(WriteBackTest, PlainTextOfAFileListIsItsNamesAloneAndPrivate)
{
    ClipboardEntry* entry = copyAndCover({dropItem({"C:\\Quibo\\a.txt", "C:\\Quibo\\b c.txt"})});
    ClipWriteResult result;
    m_monitor->restorePlainText(result, entry);
    EXPECT_EQ(result.state, ClipWriteFull);
    EXPECT_TRUE(result.written);
    EXPECT_NE(result.sequence, 0u);
    EXPECT_TRUE(waitForCaptures(1));

    std::vector<UINT> wanted = m_markers.all();
    wanted.push_back(CF_UNICODETEXT);
    const ReadBack back = readBack(m_writer, wanted);
    // The names are joined by a comma, and the second path, which holds a space, is put in quotes.
    EXPECT_EQ(back.data.at(CF_UNICODETEXT), wideTextBytes("C:\\Quibo\\a.txt,\"C:\\Quibo\\b c.txt\""));
    for (UINT marker : m_markers.all())
        EXPECT_TRUE(back.has(marker)) << marker;
    // Only text goes out; the file list itself is not written.
    EXPECT_FALSE(back.has(CF_HDROP));
    // Not recorded: the plain text is the program's own write.
    EXPECT_EQ(entryText(0), "covering text");
}

TEST_F(WriteBackTest, FullWriteOnlyWhileTheClipboardHoldsTheExpectedContent)
{
    ClipboardEntry* entry = copyAndCover({textItem("written while expected")});
    // One below the current sequence means the caller expected an older clipboard, so the write
    // reports ClipWriteChanged and the entry stays at index 1.
    const uint32_t stale = GetClipboardSequenceNumber() - 1;
    ClipWriteResult result;
    m_monitor->writeEntryToClipboard(result, entry, stale, true);
    EXPECT_EQ(result.state, ClipWriteChanged);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(m_monitor->entryAt(1), entry);

    // With the current sequence passed in, the check passes and the full write takes place.
    m_monitor->writeEntryToClipboard(result, entry, GetClipboardSequenceNumber(), true);
    EXPECT_EQ(result.state, ClipWriteFull);
    EXPECT_TRUE(result.written);
    // result.sequence is the clipboard sequence after the write, which is what a later mark or
    // comparison uses.
    EXPECT_EQ(result.sequence, GetClipboardSequenceNumber());
    EXPECT_TRUE(waitForCaptures(1));
    EXPECT_EQ(m_monitor->entryAt(0), entry);
    std::string text;
    EXPECT_TRUE(clipboardText(m_writer.window(), text));
    EXPECT_EQ(text, "written while expected");
}

struct PluginCase
{
    const char* name;
    int storageMode;
    bool marked;
};

void PrintTo(const PluginCase& c, std::ostream* os)
{
    *os << c.name;
}

class PluginWrites : public WriteBackTest, public testing::WithParamInterface<PluginCase>
{
};

TEST_P(PluginWrites, PluginWriteIsCapturedWithThePluginAsItsSource)
{
    const PluginCase& c = GetParam();
    useStorageMode(c.storageMode);
    // The name given here becomes the view title of the entry captured from this write.
    ASSERT_TRUE(m_monitor->beginClipboardWrite("Test Plugin"));
    EXPECT_TRUE(setClipboardText("written by a plug-in"));
    // release() gives up the handle, since on success the clipboard call takes it.
    EXPECT_TRUE(setClipboardHandle(registeredFormat("Quibo Plugin Format"), bytesHandle(byteRun(5, 1)).release()));
    m_monitor->endClipboardWrite();
    ASSERT_TRUE(waitForCaptures(1));

    EXPECT_EQ(entryText(0), "written by a plug-in");
    ClipboardEntry* entry = m_monitor->entryAt(0);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->viewState);
    EXPECT_STREQ(entry->viewState->title.getValueSafe(), "Test Plugin");
    // An empty wanted list reads only the formats, which is enough to check the markers.
    const ReadBack back = readBack(m_writer, {});
    for (UINT marker : m_markers.all())
        EXPECT_EQ(back.has(marker), c.marked) << marker;
}

INSTANTIATE_TEST_SUITE_P(WriteBack, PluginWrites,
                         testing::Values(PluginCase{"Permanent", 0, false}, PluginCase{"SessionOnly", 1, true}),
                         [](const testing::TestParamInfo<PluginCase>& info) { return std::string(info.param.name); });

TEST_F(WriteBackTest, PluginBitmapGoesOnAsABitmap)
{
    ASSERT_TRUE(m_monitor->beginClipboardWrite(""));
    // A width of 0 is refused and writes nothing; the 3 by 2 call that follows is what lands on
    // the clipboard.
    EXPECT_FALSE(setClipboardBitmapPixels(0, 2, pixelPattern(1, 1).data()));
    EXPECT_TRUE(setClipboardBitmapPixels(3, 2, pixelPattern(3, 2).data()));
    m_monitor->endClipboardWrite();
    ASSERT_TRUE(waitForCaptures(1));
    const ReadBack back = readBack(m_writer, {CF_BITMAP});
    EXPECT_EQ(back.pixels, colours(pixelPattern(3, 2)));
    ASSERT_NE(m_monitor->entryAt(0), nullptr);
    // The pixels are captured as a bitmap entry, not as a generic format.
    EXPECT_EQ(m_monitor->entryAt(0)->typeCode(), static_cast<uint32_t>(BitmapEntryType));
}

namespace {

// Records the handles of private formats the program lets go of, and frees
// none itself (on Wine the clipboard frees them anyway).
class RecordingPrivateRelease : public PrivateFormatRelease
{
public:
    // The previous release is kept and put back by the destructor, so the recorder affects only
    // this test.
    RecordingPrivateRelease() : m_previous(setPrivateFormatRelease(this)) {}
    ~RecordingPrivateRelease() override { setPrivateFormatRelease(m_previous); }
    // bySystem scripts whether the system frees the handles, which decides if freeHandle is
    // called.
    bool freedBySystem() override { return bySystem; }
    void freeHandle(HANDLE handle) override { freed.push_back(handle); }

    bool bySystem = false;
    std::vector<HANDLE> freed;

private:
    PrivateFormatRelease* m_previous;
};

// The handle the clipboard holds for a format, as the program's own thread
// sees it.
HANDLE clipboardHandle(UINT format)
{
    // A fresh window opens the clipboard from the program's own thread, unlike readBack, which
    // uses the writer's thread.
    TestWindow window;
    if (!openClipboardPatiently(window.get()))
        return nullptr;
    HANDLE handle = GetClipboardData(format);
    CloseClipboard();
    return handle;
}

}

// A facet recorded from a private format goes back under its number. The
// clipboard never frees such a handle: the program frees it when the
// clipboard is emptied, unless the system does (Wine).
TEST_F(WriteBackTest, HandlesOfPrivateFormatsAreFreedWhenTheClipboardIsEmptied)
{
    RecordingPrivateRelease release;
    copyAndCover({textItem("with private data"), bytesItem(kPrivateFormat, {7, 8, 9})});
    // The private bytes are the entry's second facet, at index 1.
    ASSERT_STREQ(m_monitor->entryAt(1)->facetName(1), "CF_0x0200");
    for (const bool bySystem : {false, true}) {
        release.bySystem = bySystem;
        release.freed.clear();
        ASSERT_TRUE(restore(1)) << bySystem;
        const HANDLE written = clipboardHandle(kPrivateFormat);
        ASSERT_NE(written, nullptr) << bySystem;
        // The handle is not released while the clipboard still holds it.
        EXPECT_TRUE(release.freed.empty()) << bySystem << ": not while the clipboard holds it";

        // The other program's empty triggers the release: with bySystem false, the written handle
        // goes to freeHandle once; with true, nothing does.
        ASSERT_NE(m_writer.empty(), 0u);
        EXPECT_EQ(release.freed, bySystem ? std::vector<HANDLE>{} : std::vector<HANDLE>{written}) << bySystem;
        // The next copy must not release the same handle again, so the size stays at 1 or at 0.
        copyText("covering text " + std::to_string(bySystem));
        EXPECT_EQ(release.freed.size(), bySystem ? 0u : 1u) << bySystem << ": each handle once";
    }
}

TEST_F(WriteBackTest, HandlesOfPrivateFormatsAreFreedOnWindows)
{
    SKIP_UNDER_WINE("Wine frees the handles of private formats with the clipboard");
    copyAndCover({textItem("with private data"), bytesItem(kPrivateFormat, {7, 8, 9})});
    ASSERT_TRUE(restore(1));
    const HANDLE written = clipboardHandle(kPrivateFormat);
    ASSERT_NE(written, nullptr);
    // The handle is valid while the clipboard holds it, and GlobalFlags reports it as invalid once
    // it has been freed.
    ASSERT_NE(GlobalFlags(written), GMEM_INVALID_HANDLE);
    ASSERT_NE(m_writer.empty(), 0u);
    EXPECT_EQ(GlobalFlags(written), GMEM_INVALID_HANDLE);
}

TEST_F(WriteBackTest, EmptyingIsTheProgramsOwnWrite)
{
    copyText("to be emptied");
    // The monitor's own empty is not recorded, so the last copy stays at the top of the history.
    ASSERT_TRUE(m_monitor->emptyClipboard());
    EXPECT_TRUE(waitForCaptures(1));
    EXPECT_TRUE(m_monitor->isLiveClipboardEmpty());
    EXPECT_EQ(entryText(0), "to be emptied");
}

TEST_F(WriteBackTest, RefreshFindsSensitiveTextLeftOnTheClipboard)
{
    copyText("password=hunter2");
    // The copy added no entry, so the mark can come only from the refresh below.
    EXPECT_EQ(m_monitor->entryCount(), 0);
    // Old marks are dropped first, so the mark checked next must come from
    // refreshLiveClipboardState.
    m_monitor->forgetClipboardMarks();
    m_monitor->refreshLiveClipboardState();
    EXPECT_TRUE(m_monitor->sensitiveClipboardMark().valid);
    EXPECT_EQ(m_monitor->sensitiveClipboardMark().sequence, GetClipboardSequenceNumber());
    EXPECT_TRUE(m_services.sensitivePresent.back());

    // With capture disabled, the refresh gives no valid mark, although the same text is still
    // there.
    captureSettings().enabled = 0;
    m_monitor->refreshLiveClipboardState();
    EXPECT_FALSE(m_monitor->sensitiveClipboardMark().valid);
}

TEST_F(WriteBackTest, LiveClipboardIsReadWithoutRecordingIt)
{
    copyText("live and listed");
    LiveCaptureResult result;
    m_monitor->inspectLiveClipboard(result);
    // Text that is already in history is reported with its index, 0 here.
    EXPECT_EQ(result.state, LiveInHistory);
    EXPECT_EQ(result.historyIndex, 0);

    const int count = m_monitor->entryCount();
    // An exclude marker holding zero makes the source ask not to be recorded, so inspection gives
    // the reason and no entry, and the count stays the same.
    copy({textItem("live but marked"), bytesItem(m_markers.exclude, {0})});
    m_monitor->inspectLiveClipboard(result);
    EXPECT_EQ(result.state, LiveNotRecorded);
    EXPECT_FALSE(result.entry);
    EXPECT_STREQ(result.reason.getValueSafe(), "The source requested that clipboard managers not record this content.");
    EXPECT_EQ(m_monitor->entryCount(), count);
}

// Notices of restoreEntry.

std::string notice(const char* text, int severity)
{
    // Builds the notice as "Quibo / text / severity", for example "Quibo / x / 3".
    return std::string("Quibo / ") + text + " / " + std::to_string(severity);
}

TEST_F(WriteBackTest, PayloadThatCannotBeHadLeavesTheClipboardAlone)
{
    copyText("stays on the clipboard");
    // The payload is 70000 bytes, so the entry is large; its resident copy is released below.
    const std::vector<uint8_t> bytes = byteRun(70000, 3);
    ClipboardEntry* entry = m_monitor->insertEntryOwned(
        new GenericClipboardEntry("Quibo Large Generic", bytes.data(), static_cast<int>(bytes.size())), 1, true);
    ASSERT_NE(entry, nullptr);
    // With its resident payload released and no file to reload it from, the payload of this entry
    // cannot be had.
    entry->releaseResidentPayload();
    const uint32_t before = GetClipboardSequenceNumber();

    EXPECT_FALSE(m_monitor->restoreEntry(1, false));
    // The sequence is unchanged, so the clipboard was not touched.
    EXPECT_EQ(GetClipboardSequenceNumber(), before);
    EXPECT_EQ(m_services.notices,
              std::vector<std::string>{notice("Clipboard payload unavailable; the clipboard was not changed.", 3)});
    // A failed restore leaves the entry unpinned.
    EXPECT_EQ(entry->pinned, 0u);
    // An index outside the history fails without adding a notice.
    EXPECT_FALSE(m_monitor->restoreEntry(99, false));
    EXPECT_EQ(m_services.notices.size(), 1u);
}

TEST_F(WriteBackTest, ClipboardHeldByAnotherProgramIsNotChanged)
{
    copyAndCover({textItem("cannot be written now")});
    // While the writer holds the clipboard, the restore cannot open it.
    ASSERT_TRUE(m_writer.holdOpen());
    EXPECT_FALSE(m_monitor->restoreEntry(1, false));
    m_writer.release();
    EXPECT_EQ(m_services.notices, std::vector<std::string>{notice(
                                      "The clipboard could not be opened for writing; the clipboard was not changed.", 3)});
    // Nothing was written, so the history still starts with the covering copy.
    EXPECT_EQ(entryText(0), "covering text");
}

struct FailureCase
{
    const char* name;
    bool emptyBefore;
    bool stillCurrent;
    const char* message;
    bool previousBack;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedWrites : public WriteBackTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(FailedWrites, FailedWriteRestoresThePreviousClipboardWhileItIsCurrent)
{
    const FailureCase& c = GetParam();
    const UINT main = registeredFormat("Quibo Refused Main");
    copyAndCover({bytesItem(main, byteRun(20, 1))});
    if (c.emptyBefore) {
        ASSERT_NE(m_writer.empty(), 0u);
        ASSERT_TRUE(waitForCaptures(1));
    }
    RecordingWritePort recorder;
    // Forwarding lets all other operations reach the real clipboard, so only the main format
    // fails.
    recorder.forward = true;
    recorder.refusedFormats = {main};
    // A false stillCurrent means the saved clipboard cannot be put back, which gives the "could
    // not be fully restored" notice.
    recorder.stillCurrent = c.stillCurrent;
    setMonitorClipboardWritePort(&recorder.port());

    EXPECT_FALSE(m_monitor->restoreEntry(1, false));
    EXPECT_TRUE(waitForCaptures(1));
    EXPECT_EQ(m_services.notices, std::vector<std::string>{notice(c.message, 3)});
    std::string text;
    // Text can be read only when the covering text was put back.
    EXPECT_EQ(clipboardText(m_writer.window(), text), c.previousBack);
    if (c.previousBack) {
        EXPECT_EQ(text, "covering text");
    }
    if (c.emptyBefore) {
        // When the clipboard was empty before, restoring it leaves it empty again.
        EXPECT_TRUE(clipboardFormats(m_writer.window()).empty());
    }
    // Whatever the failed write left is not recorded.
    EXPECT_EQ(entryText(0), "covering text");
    // The failed restore leaves the entry unpinned.
    EXPECT_EQ(m_monitor->entryAt(1)->pinned, 0u);
}

// Restored puts the covering text back; EmptiedAgain restores an empty clipboard; NotRestored
// leaves the previous content unrestored.
INSTANTIATE_TEST_SUITE_P(
    WriteBack, FailedWrites,
    testing::Values(
        FailureCase{"Restored", false, true, "Clipboard write failed; the previous clipboard was restored.", true},
        FailureCase{"EmptiedAgain", true, true, "Clipboard write failed; the previous clipboard was restored.", false},
        FailureCase{"NotRestored", false, false,
                    "Clipboard write failed and the previous clipboard could not be fully restored.", false}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

class LargeEntryTest : public WriteBackTest
{
protected:
    // A large text entry at index 1 whose payload left memory and has no
    // file to come back from, as when its payload file was deleted.
    ClipboardEntry* insertLargeTextWithoutPayload()
    {
        std::string large;
        // Grows the text in whole lines until it is longer than 70000 characters.
        while (large.size() <= 70000)
            large += "a large text whose payload file is gone\n";
        copyText("on the clipboard before");
        // Inserts the entry at index 1, below the copy made just before.
        ClipboardEntry* entry = m_monitor->insertEntryOwned(new ClipboardEntry(large.c_str()), 1, true);
        EXPECT_NE(entry, nullptr);
        if (entry != nullptr)
            entry->releaseResidentPayload();
        return entry;
    }
};

TEST_F(LargeEntryTest, WholeWriteOfAnIncompleteEntryWritesNothing)
{
    ClipboardEntry* entry = insertLargeTextWithoutPayload();
    ASSERT_NE(entry, nullptr);
    const uint32_t now = GetClipboardSequenceNumber();
    struct Case
    {
        uint32_t expected;
        uint32_t state;
    };
    // Expected values 0 and now both pass the sequence check and then fail on the missing payload,
    // while now - 1 is reported as changed first. In every case nothing is written and the
    // sequence stays at now.
    for (const Case& c : {Case{0, ClipWriteFailed}, Case{now, ClipWriteFailed}, Case{now - 1, ClipWriteChanged}}) {
        ClipWriteResult result;
        m_monitor->writeEntryToClipboard(result, entry, c.expected, true);
        EXPECT_EQ(result.state, c.state) << c.expected;
        EXPECT_EQ(result.sequence, 0u);
        EXPECT_FALSE(result.written);
        EXPECT_EQ(GetClipboardSequenceNumber(), now);
        EXPECT_EQ(entry->pinned, 0u);
    }
    // The failed writes leave the entry at index 1.
    EXPECT_EQ(m_monitor->entryAt(1), entry);
}

TEST_F(LargeEntryTest, LargeTextWithoutItsPayloadIsPastedInPart)
{
    ClipboardEntry* entry = insertLargeTextWithoutPayload();
    ASSERT_NE(entry, nullptr);

    ASSERT_TRUE(restore(1));
    // The partial paste is reported with severity 1, where a failed restore uses 3.
    EXPECT_EQ(m_services.notices,
              std::vector<std::string>{notice(
                  "Quibo was unable to fully restore this clipboard entry; a partial paste was performed.", 1)});
    const ReadBack back = readBack(m_writer, {CF_UNICODETEXT});
    // The text written is exactly what availableText still holds, not the full original.
    EXPECT_EQ(back.data.at(CF_UNICODETEXT), wideTextBytes(entry->availableText().getValue()));
    EXPECT_EQ(m_monitor->entryAt(0), entry);
}

}
