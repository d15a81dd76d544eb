/*
 * Tests the install-request path. parseInstallRequestUri checks a link and copies out its
 * identifier, readInstallRequestFile reads such a link from a file, and
 * parseCommandLineInstallRequest runs in a child process started with chosen arguments.
 * onInstallRequestCopyData checks data handed over by another instance and queues it to g_hwnd,
 * and onInstallRequestMessage serves what was queued. A message-only window takes the place of
 * g_hwnd so the queued message can be peeked, and a recording MessageBoxSink captures what serving
 * would show.
 */
#include "installrequest/InstallRequest.h"

#include "api/service/FrameworkStart.h"
#include "clipui/InstallRequestQueue.h"
#include "clipui/MainWindowHandle.h"
#include "clipui/MessageBoxSink.h"
#include "fixtures/ChildProcess.h"
#include "fixtures/InstanceWireValues.h"
#include "fixtures/ScratchFolder.h"
#include "program/QuiboProcess.h"
#include "startup/ApplicationGuid.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class RecordingMessageBoxes : public MessageBoxSink
{
public:
    // Only the text is recorded, and IDOK is returned, so the caller goes on as if the box had
    // been confirmed.
    int show(HWND, const char* text, const char*, unsigned) override
    {
        texts.push_back(text);
        return IDOK;
    }
    std::vector<std::string> texts;
};

// A message-only window of the test thread standing in for the main window.
class StandInMainWindow
{
public:
    StandInMainWindow()
    {
        // With HWND_MESSAGE as parent the window is invisible but still receives messages posted
        // on the test thread. The previous g_hwnd is restored in the destructor.
        m_window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        m_previous = g_hwnd;
        g_hwnd = m_window;
    }
    ~StandInMainWindow()
    {
        g_hwnd = m_previous;
        DestroyWindow(m_window);
    }
    // The next queued install request message, if any.
    bool takeQueued(MSG& message) { return PeekMessageW(&message, m_window, 0x730, 0x731, PM_REMOVE) != FALSE; }

private:
    HWND m_window = nullptr;
    HWND m_previous = nullptr;
};

COPYDATASTRUCT copyData(ULONG_PTR tag, const void* bytes, DWORD size)
{
    // lpData is a non-const void*, so the const is cast away. The size is given separately so
    // cases can send sizes that do not match their bytes.
    COPYDATASTRUCT data = {};
    data.dwData = tag;
    data.cbData = size;
    data.lpData = const_cast<void*>(bytes);
    return data;
}

// What the program's command line holds, as the parser sees it in a process
// started with these arguments.
TEST_CHILD_ROUTINE(ParseCommandLineRequest)
{
    // The arguments convert through the framework's string converter, as in
    // the program.
    startFrameworkApis(GetModuleHandleW(nullptr), kQuiboApplicationGuid, "");
    // Zero-filled so that when nothing is parsed, %s prints an empty string, giving outputs such
    // as "0 ".
    InstallRequestId identifier = {};
    const int result = parseCommandLineInstallRequest(identifier);
    // The output is "<result> <identifier>", and FirstRequestOnTheCommandLineDecides compares it
    // whole.
    std::printf("%d %s", result, identifier);
    stopFrameworkApis();
    return 0;
}

}

TEST(InstallRequestTest, RequestLinksAndTheirIdentifiers)
{
    // From the cases below, a 63-character identifier is accepted and 64 characters are rejected.
    const std::string id63(63, 'a');
    const struct
    {
        std::string text;
        const char* identifier;  // null: not a request
    } cases[] = {
        {"quibo:install?v=1&manifest=clip-tools_2", "clip-tools_2"},
        {"QUIBO:Install?V=1&Manifest=x", "x"},
        {"quibo:install?v=1&manifest=abc \t\r\n", "abc"},
        {"quibo:install?v=1&manifest=" + id63, id63.c_str()},
        {"quibo:install?v=1&manifest=" + id63 + "a", nullptr},
        {"quibo:install?v=1&manifest=", nullptr},
        {"quibo:install?v=1&manifest=Upper", nullptr},
        {"quibo:install?v=1&manifest=abc&more=1", nullptr},
        {"quibo:install?v=1&manifest=a b", nullptr},
        {"quibo:install?v=2&manifest=abc", nullptr},
        {"https://example.com/install?v=1&manifest=abc", nullptr},
    };
    for (const auto& c : cases) {
        // Pre-filled with 'x' so the check below shows that a rejected link leaves it empty.
        InstallRequestId identifier = {'x'};
        const bool parsed = parseInstallRequestUri(c.text.c_str(), static_cast<int>(c.text.size()), identifier);
        EXPECT_EQ(parsed, c.identifier != nullptr) << c.text;
        EXPECT_STREQ(identifier, c.identifier != nullptr ? c.identifier : "") << c.text;
    }
}

TEST(InstallRequestTest, RequestFileHoldsOneLinkOfAtMost4096Bytes)
{
    ScratchFolder folder;
    InstallRequestId identifier = {};
    ASSERT_TRUE(writeTestFile(folder.file("a.quiboplugin"), "quibo:install?v=1&manifest=from-file\r\n"));
    EXPECT_TRUE(readInstallRequestFile(folder.file("a.quiboplugin").c_str(), identifier));
    EXPECT_STREQ(identifier, "from-file");

    // The link is 28 bytes, so with 4070 spaces the file is 4098 bytes; it is rejected even though
    // only trailing whitespace goes past 4096.
    ASSERT_TRUE(writeTestFile(folder.file("b.quiboplugin"), "quibo:install?v=1&manifest=x" + std::string(4070, ' ')));
    EXPECT_FALSE(readInstallRequestFile(folder.file("b.quiboplugin").c_str(), identifier));
    EXPECT_FALSE(readInstallRequestFile(folder.file("missing.quiboplugin").c_str(), identifier));
}

TEST(InstallRequestTest, FirstRequestOnTheCommandLineDecides)
{
    ScratchFolder folder;
    // Its mixed-case extension still counts as a request file in the "file-id" case.
    ASSERT_TRUE(writeTestFile(folder.file("good.QuiboPlugin"), "quibo:install?v=1&manifest=file-id"));
    ASSERT_TRUE(writeTestFile(folder.file("bad.quiboplugin"), "not a request"));
    const struct
    {
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {{"-p", "-restart"}, "0 "},
        {{"-p", "Quibo:install?v=1&manifest=link-id", "quibo:install?v=1&manifest=BAD"}, "1 link-id"},
        {{"quibo:nothing"}, "2 "},
        {{"other.txt", folder.file("good.QuiboPlugin")}, "1 file-id"},
        {{folder.file("bad.quiboplugin"), "quibo:install?v=1&manifest=later"}, "2 "},
    };
    // In these cases the first request-like argument decides. The result is 0 when there is none,
    // 1 with the identifier when it is valid, and 2 when it is not, even if a valid link follows
    // it.
    for (const auto& c : cases) {
        const ChildRun run = runChildRoutine("ParseCommandLineRequest", c.args);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.output, c.output);
    }
}

TEST(InstallRequestTest, HandedOverRequestIsCheckedQueuedAndServedOnce)
{
    // Created before any hand-over so the accepted request is posted to this window.
    StandInMainWindow mainWindow;
    const char valid[] = "plug-in";
    const char embedded[] = "ab\0cd";
    const char unterminated[] = {'a', 'b'};
    const char upper[] = "Plug";
    const std::string longId(64, 'a');
    // Only the first case is valid. Each of the others breaks one rule: a different tag, null
    // data, an empty string, an embedded NUL, no terminator, upper case, or a 64-character
    // identifier (65 bytes with its NUL).
    const struct
    {
        COPYDATASTRUCT data;
        bool accepted;
    } cases[] = {
        {copyData(kInstallRequestTag, valid, sizeof(valid)), true},
        {copyData('U' | ('I' << 8), valid, sizeof(valid)), false},
        {copyData(kInstallRequestTag, nullptr, sizeof(valid)), false},
        {copyData(kInstallRequestTag, "", 1), false},
        {copyData(kInstallRequestTag, embedded, sizeof(embedded)), false},
        {copyData(kInstallRequestTag, unterminated, sizeof(unterminated)), false},
        {copyData(kInstallRequestTag, upper, sizeof(upper)), false},
        {copyData(kInstallRequestTag, longId.c_str(), 65), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(onInstallRequestCopyData(&c.data), c.accepted) << static_cast<const char*>(c.data.lpData);

    MSG queued = {};
    // Only the one accepted case was queued, so exactly one message is found.
    ASSERT_TRUE(mainWindow.takeQueued(queued));
    EXPECT_EQ(queued.message, 0x730u);
    MSG more = {};
    EXPECT_FALSE(mainWindow.takeQueued(more));

    RecordingMessageBoxes boxes;
    // The recording sink is restored after the three calls, so serving records its text instead of
    // showing a box.
    MessageBoxSink* previous = setMessageBoxSink(&boxes);
    // What another program posts carries nothing the queue would trust: a
    // made-up pointer is never touched, and only the queued request is
    // served, once.
    static char forged[] = "forged";
    // A message outside the two-message range is not handled.
    EXPECT_FALSE(onInstallRequestMessage(0x731 + 1, 0, reinterpret_cast<LPARAM>(forged)));
    // This message is handled, yet the checks below confirm that it shows no box and leaves the
    // forged buffer unchanged.
    EXPECT_TRUE(onInstallRequestMessage(0x730, 0x1234, reinterpret_cast<LPARAM>(forged)));
    EXPECT_TRUE(onInstallRequestMessage(queued.message, queued.wParam, queued.lParam));
    setMessageBoxSink(previous);
    // The single box comes from the queued request, and its text quotes the identifier.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_STREQ(forged, "forged");
    EXPECT_NE(boxes.texts[0].find("\"plug-in\""), std::string::npos);
}
