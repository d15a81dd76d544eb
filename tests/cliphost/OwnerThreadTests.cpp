/*
 * Checks the host's thread rule. The test thread made the host, so it is the UI thread, and a
 * plug-in's calls from its own worker thread are refused unless the code is a pure function or
 * facet staging. Each call goes through callHost, which packs the row's arguments into 64-bit
 * slots behind a pointer array and starts the result at a preset value, so an untouched result can
 * be told apart from a written refusal. The fixture fills the settings file and g_settings with
 * known values, so a read or write that was wrongly carried out would show.
 */
#include "base/IniFile.h"
#include "cliphost/HostTestFixture.h"
#include "fixtures/CapturedAssertions.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Preset of the result variable: a code with no result must leave all of it, and a 32-bit result
// must leave its upper half.
constexpr uint64_t kThreadPreset = 0xA5A5A5A5A5A5A5A5ull;

// One argument slot: ints in its low 32 bits, pointers and 64-bit values in
// all of it, as the host reads them.
uint64_t pointerArg(const void* p)
{
    return reinterpret_cast<uint64_t>(p);
}

uint64_t intArg(int32_t value)
{
    // Casting through uint32_t keeps the upper 32 bits zero instead of sign-extending, so -1
    // becomes 0x00000000FFFFFFFF.
    return static_cast<uint32_t>(value);
}

// One worker-thread call and the refusal it must give: resultBits is the width compared, and
// expected is the value in those bits.
struct ThreadCall
{
    int code;
    std::vector<uint64_t> args;
    int resultBits;     // 0: the code has no result
    int64_t expected;   // the refusal value
};

struct CallOutcome
{
    int returned;
    uint64_t result;
};

CallOutcome callHost(HostProbe& probe, const ThreadCall& row, bool onWorker)
{
    // params points into this local copy, which is not resized afterwards, so the pointers stay
    // valid for the whole call.
    std::vector<uint64_t> slots = row.args;
    std::vector<void*> params;
    for (uint64_t& slot : slots)
        params.push_back(&slot);
    CallOutcome outcome = {0, kThreadPreset};
    // An empty argument list passes a null array with a count of 0.
    void** array = params.empty() ? nullptr : params.data();
    const int count = static_cast<int>(params.size());
    outcome.returned = onWorker ? probe.callOnWorker(row.code, &outcome.result, array, count)
                                : probe.call(row.code, &outcome.result, array, count);
    return outcome;
}

uint64_t writtenBits(uint64_t result, int bits)
{
    // Keeps only the bits the code writes; 64 is handled apart because shifting by 64 is
    // undefined. For 32 bits, an expected -1 becomes 0xFFFFFFFF and matches whatever the upper
    // half holds.
    return bits == 64 ? result : result & ((1ull << bits) - 1);
}

std::string refusalLine(int code, DWORD thread)
{
    // The debug line that each refused code must print, naming the code and the worker's thread
    // id.
    return "Quibo: host code " + std::to_string(code) + " refused: called on thread " + std::to_string(thread) +
           ", not the UI thread";
}

bool iniHasKey(const std::string& file, const char* section, const char* key)
{
    return IniFile(file.c_str()).hasValue(section, key);
}

class OwnerThreadTest : public HostTest
{
protected:
    void SetUp() override
    {
        // Known values that a wrongly run worker call could change: Probe/a and Probe/n for
        // plug-in reads, menuwidth for host-key reads, and showpreviews for code 1050.
        HostTest::SetUp();
        IniFile settings(settingsFile().c_str());
        settings.setString("Probe", "a", "stored");
        settings.setInt("Probe", "n", 5);
        settings.setInt("quibo", "menuwidth", 61);
        g_settings.showpreviews = 1;
    }
};

// From a plug-in's own thread every code but the pure functions and facet
// staging is refused: it answers its refusal value, changes nothing and
// names itself and the thread in the debug output.
TEST_F(OwnerThreadTest, CallsFromAWorkerThreadAreRefusedAndChangeNothing)
{
    // A settings session opened on the UI thread; the worker's writes and commit below name this
    // token.
    const int32_t token = probe().host(670, 0);
    ASSERT_NE(token, 0);
    // Text handed out on the UI thread; it is copied so that a change made by the worker's 240
    // would show.
    const char* uiText = probe().host<const char*>(240, nullptr);
    ASSERT_NE(uiText, nullptr);
    const std::string uiTextBefore = uiText;
    char readBuffer[16] = "untouched";
    char hostBuffer[16] = "untouched";
    int32_t status = -1;

    // Refusal values: 620, 1430 and 1100 answer the default they were passed, 630 and 1110 copy
    // their default into the buffer and write no result, 1340 writes HostRefused through status,
    // and 30 answers -1.
    const std::vector<ThreadCall> calls = {
        {670, {}, 32, 0},
        {640, {intArg(token), pointerArg("Probe"), pointerArg("k"), intArg(5)}, 32, 0},
        {650, {intArg(token), pointerArg("Probe"), pointerArg("k"), pointerArg("v")}, 32, 0},
        {660, {intArg(token), pointerArg("Probe")}, 32, 0},
        {680, {intArg(token)}, 32, 0},
        {620, {pointerArg("Probe"), pointerArg("n"), intArg(77)}, 32, 77},
        {630, {pointerArg("Probe"), pointerArg("a"), pointerArg(readBuffer), intArg(16), pointerArg("dflt")}, 0, 0},
        {1430, {pointerArg("menuwidth"), intArg(9), intArg(0)}, 32, 9},
        {1100, {pointerArg("menuwidth"), intArg(8)}, 32, 8},
        {1110, {pointerArg("menuwidth"), pointerArg(hostBuffer), intArg(16), pointerArg("d2")}, 0, 0},
        {1050, {intArg(0)}, 32, 0},
        {1330, {pointerArg("Worker"), probe().objectAddress(0)}, 32, 1},
        {1340, {pointerArg("Worker"), intArg(1), pointerArg(&status)}, 64, 0},
        {1350, {pointerArg(&status)}, 0, 0},
        {240, {}, 64, 0},
        {20, {}, 32, 0},
        {30, {intArg(0)}, 32, -1},
        {10, {}, 0, 0},
    };
    CapturedDebugOutput output;
    for (const ThreadCall& row : calls) {
        SCOPED_TRACE(row.code);
        const CallOutcome outcome = callHost(probe(), row, true);
        EXPECT_EQ(outcome.returned, 1);
        // A code with no result must leave the whole preset in place.
        if (row.resultBits == 0)
            EXPECT_EQ(outcome.result, kThreadPreset);
        else
            EXPECT_EQ(writtenBits(outcome.result, row.resultBits),
                      writtenBits(static_cast<uint64_t>(row.expected), row.resultBits));
        // The probe records the thread that ran its last worker call, so the refusal line can be
        // matched to that thread.
        const DWORD worker = probe().lastWorkerThread();
        EXPECT_NE(worker, GetCurrentThreadId());
        EXPECT_TRUE(output.contains(refusalLine(row.code, worker)));
    }
    EXPECT_STREQ(readBuffer, "dflt");
    EXPECT_STREQ(hostBuffer, "d2");
    EXPECT_EQ(status, HostRefused);

    // Nothing changed: the session is still the UI thread's, nothing was
    // written, the name is free and the plug-in's path text is as it was.
    EXPECT_EQ(uiTextBefore, uiText);
    EXPECT_EQ(probe().host(680, -1, token), 1);
    EXPECT_FALSE(iniHasKey(settingsFile(), "Probe", "k"));
    EXPECT_TRUE(iniHasKey(settingsFile(), "Probe", "a"));
    // A new session can open after the commit, so nothing from the worker calls still holds the
    // store.
    const int32_t again = probe().host(670, 0);
    EXPECT_NE(again, 0);
    EXPECT_EQ(probe().host(680, -1, again), 1);
    EXPECT_EQ(probe().publish("Worker", 1), HostOk);
}

// Arguments a pure function or facet staging takes, with its output going
// to buffer (32 bytes) or outs (two ints).
ThreadCall pureCall(int code, char* buffer, int32_t* outs)
{
    // The same input bytes are used for both calls of a code, so any difference in output comes
    // from the thread alone.
    static const char data[] = "abcd";
    switch (code) {
    case 160:
        return {code, {intArg(0x41), intArg(MOD_CONTROL)}, 0, 0};
    case 170:
        return {code, {pointerArg(&outs[0]), pointerArg(&outs[1]), 0x241}, 0, 0};
    case 180:
        return {code, {pointerArg(buffer), intArg(32), pointerArg("a&b"), intArg(1)}, 0, 0};
    case 530:
        return {code, {intArg(0), pointerArg("CF_TEXT"), pointerArg(data), intArg(4)}, 0, 0};
    case 600:
        return {code, {pointerArg(buffer), intArg(32), pointerArg(data), intArg(3)}, 0, 0};
    case 610:
        return {code, {pointerArg(buffer), intArg(32), pointerArg(data), intArg(4), intArg(0)}, 0, 0};
    case 720:
        return {code, {pointerArg("cat food"), pointerArg("food"), intArg(0)}, 0, 0};
    case 1040:
        return {code, {intArg(0), intArg(CF_TEXT), pointerArg(data), intArg(4)}, 0, 0};
    case 1210:
        return {code, {pointerArg(data), intArg(3)}, 0, 0};
    case 1440:
        return {code, {pointerArg("text"), pointerArg(buffer), intArg(32)}, 0, 0};
    case 1450:
        return {code, {intArg(3), intArg(4), pointerArg(buffer), intArg(32)}, 0, 0};
    // Codes called with no arguments, among them 0, 190, 200 and 210, get an empty list.
    default:
        return {code, {}, 0, 0};
    }
}

// The pure functions and facet staging keep no state of the host's UI
// thread: they answer on any thread as on the UI thread.
TEST_F(OwnerThreadTest, PureFunctionsAnswerOnAWorkerThreadAsOnTheUiThread)
{
    CapturedDebugOutput output;
    // Each code runs once on the UI thread and once on the worker, with separate buffers and
    // out-ints that start out equal.
    for (int code : {0, 160, 170, 180, 190, 200, 210, 530, 600, 610, 720, 1040, 1210, 1440, 1450}) {
        SCOPED_TRACE(code);
        char uiBuffer[32] = "before";
        char workerBuffer[32] = "before";
        int32_t uiOuts[2] = {7, 7};
        int32_t workerOuts[2] = {7, 7};
        const CallOutcome ui = callHost(probe(), pureCall(code, uiBuffer, uiOuts), false);
        const CallOutcome worker = callHost(probe(), pureCall(code, workerBuffer, workerOuts), true);
        EXPECT_EQ(ui.returned, 1);
        EXPECT_EQ(worker.returned, 1);
        EXPECT_EQ(ui.result, worker.result);
        // Comparing all 32 bytes also catches any write past the terminator.
        EXPECT_EQ(std::memcmp(uiBuffer, workerBuffer, sizeof(uiBuffer)), 0);
        EXPECT_EQ(uiOuts[0], workerOuts[0]);
        EXPECT_EQ(uiOuts[1], workerOuts[1]);
    }
    // Neither thread may print a refusal line for any of these codes.
    for (const std::string& line : output.lines())
        EXPECT_EQ(line.find("refused"), std::string::npos) << line;
}

}
