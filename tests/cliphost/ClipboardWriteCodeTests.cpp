#include "cliphost/SnapshotFixture.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardEntry.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/TimerTestSupport.h"
#include "fixtures/WideStrings.h"
#include "fixtures/clipboard/ClipboardWriter.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kMarkerNames[] = {"Clipboard Viewer Ignore", "ExcludeClipboardContentFromMonitorProcessing",
                                    "CanIncludeInClipboardHistory", "CanUploadToCloudClipboard"};

std::string globalText(HANDLE handle)
{
    std::string bytes;
    if (void* data = GlobalLock(handle)) {
        bytes.assign(static_cast<const char*>(data), GlobalSize(handle));
        GlobalUnlock(handle);
    }
    return bytes;
}

// Another program reading the clipboard: one line per thing it finds.
TEST_CHILD_ROUTINE(ReadPluginClipboard)
{
    if (!OpenClipboard(nullptr))
        return 2;
    if (HANDLE text = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(text))) {
            std::printf("text:%s\n", toUtf8(wide).c_str());
            GlobalUnlock(text);
        }
    }
    if (HANDLE drop = GetClipboardData(CF_HDROP)) {
        const UINT count = DragQueryFileW(static_cast<HDROP>(drop), 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            wchar_t name[MAX_PATH] = {};
            DragQueryFileW(static_cast<HDROP>(drop), i, name, MAX_PATH);
            std::printf("file:%s\n", toUtf8(name).c_str());
        }
    }
    for (const char* name : {"Quibo Plugin Named", "Quibo Plugin Numbered"}) {
        if (HANDLE data = GetClipboardData(RegisterClipboardFormatA(name)))
            std::printf("%s:%s\n", name, globalText(data).c_str());
    }
    if (HANDLE bitmap = GetClipboardData(CF_BITMAP)) {
        BITMAP info = {};
        GetObjectW(bitmap, sizeof(info), &info);
        std::printf("bitmap:%ldx%ld\n", info.bmWidth, info.bmHeight);
    }
    for (const char* name : kMarkerNames) {
        if (HANDLE data = GetClipboardData(RegisterClipboardFormatA(name))) {
            const std::string bytes = globalText(data);
            uint32_t value = 0;
            std::memcpy(&value, bytes.data(), std::min<size_t>(bytes.size(), sizeof(value)));
            std::printf("marker:%s=%u\n", name, value);
        }
    }
    CloseClipboard();
    return 0;
}

HGLOBAL globalBytes(const std::string& bytes)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
    GlobalUnlock(memory);
    return memory;
}

class ClipboardWriteCodeTest : public SnapshotTest
{
protected:
    // Runs the reading program while this thread answers what the clipboard
    // sends its owner.
    std::vector<std::string> readByAnotherProgram()
    {
        ChildRun run;
        std::thread child([&run] { run = runChildRoutine("ReadPluginClipboard"); });
        HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread waiter([&] {
            child.join();
            SetEvent(done);
        });
        waitAnsweringSentMessages(done, 60000);
        waiter.join();
        CloseHandle(done);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0u);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end = run.output.find('\n'); end != std::string::npos; end = run.output.find('\n', start)) {
            lines.push_back(run.output.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    int begin(const char* title) { return probe().host(QuiboHost::CLIPBOARD_BEGIN, -7, title); }
    void end() { probe().host(QuiboHost::CLIPBOARD_END, 0); }
};

// A plug-in's write session puts every format it sets on the clipboard for
// other programs; in the session-only and memory storage modes the privacy
// markers go with it. The program records the change with the plug-in's
// title as its source.
TEST_F(ClipboardWriteCodeTest, AnotherProgramReadsWhatTheSessionWrote)
{
    const std::vector<uint32_t> pixels(6, 0xFF336699);
    m_monitor->startListening();
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE("storage mode " + std::to_string(mode));
        useStorageMode(mode);
        pumpFor(100);

        ASSERT_EQ(begin("Probe Writer"), 1);
        EXPECT_EQ(begin("Second"), 0) << "one session at a time";
        EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_TEXT, -7, "plug-in text \xE2\x82\xAC"), 1);
        EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_FILE_LIST, -7, "C:\\one.txt|C:\\two dir\\two.txt"), 1);
        EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_FILE_LIST, -7, ""), 0) << "no names";
        EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_NAMED_DATA, -7, "Quibo Plugin Named",
                               static_cast<HANDLE>(globalBytes("named bytes"))),
                  1);
        EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_NAMED_DATA, -7, "", static_cast<HANDLE>(nullptr)), 0);
        const int numbered = static_cast<int>(RegisterClipboardFormatA("Quibo Plugin Numbered"));
        EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_DATA, -7, numbered, static_cast<HANDLE>(globalBytes("by number"))),
                  1);
        EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_BITMAP, -7, 3, 2, static_cast<const void*>(pixels.data())), 1);
        const int before = m_monitor->entryCount();
        end();

        std::vector<std::string> expected = {"text:plug-in text \xE2\x82\xAC",   "file:C:\\one.txt",
                                             "file:C:\\two dir\\two.txt",        "Quibo Plugin Named:named bytes",
                                             "Quibo Plugin Numbered:by number", "bitmap:3x2"};
        if (mode != 0) {
            for (const char* marker :
                 {"marker:Clipboard Viewer Ignore=", "marker:ExcludeClipboardContentFromMonitorProcessing=",
                  "marker:CanIncludeInClipboardHistory=", "marker:CanUploadToCloudClipboard="})
                expected.push_back(marker);
        }
        std::vector<std::string> lines = readByAnotherProgram();
        // Marker values are the program's own business; that they are there
        // is what other programs honour.
        for (std::string& line : lines) {
            if (line.rfind("marker:", 0) == 0)
                line.erase(line.find('=') + 1);
        }
        EXPECT_EQ(lines, expected);

        ASSERT_TRUE(pumpUntil([&] { return m_monitor->entryCount() > before; }, 5000));
        EXPECT_STREQ(m_monitor->entryAt(0)->viewText().getValueSafe(), "plug-in text \xE2\x82\xAC");
        EXPECT_STREQ(m_monitor->entryAt(0)->viewState->title.getValueSafe(), "Probe Writer");
        m_monitor->removeAllEntries();
    }
}

TEST_F(ClipboardWriteCodeTest, OutsideASessionNothingIsWrittenOrClosed)
{
    ClipboardWriter other;
    const uint32_t sequence = other.writeText("someone else's");
    ASSERT_NE(sequence, 0u);
    const std::vector<uint32_t> pixels(4, 0);
    HGLOBAL bytes = globalBytes("x");
    EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_TEXT, -7, "no session"), 0);
    EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_DATA, -7, static_cast<int>(CF_TEXT), static_cast<HANDLE>(bytes)), 0);
    EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_BITMAP, -7, 2, 2, static_cast<const void*>(pixels.data())), 0);
    EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_FILE_LIST, -7, "C:\\a.txt"), 0);
    end();
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "810 without 780 changes nothing";
    std::string text;
    EXPECT_TRUE(clipboardText(other.window(), text));
    EXPECT_EQ(text, "someone else's");
    GlobalFree(bytes);

    // Within a session, a bitmap whose size cannot be held is refused before
    // its pixels are read.
    ASSERT_EQ(begin(""), 1);
    EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_BITMAP, -7, 0x10000, 0x10000, static_cast<const void*>(pixels.data())), 0);
    EXPECT_EQ(probe().host(QuiboHost::CLIPBOARD_SET_BITMAP, -7, 0, 2, static_cast<const void*>(pixels.data())), 0);
    end();

    g_clipboardMonitor = nullptr;
    EXPECT_EQ(begin("no monitor"), 0);
    g_clipboardMonitor = m_monitor.get();
}

}
