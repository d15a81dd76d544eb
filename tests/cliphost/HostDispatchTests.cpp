#include "base/Directories.h"
#include "cliphost/HostTestFixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace {

// How many bits of the result variable a code may write.
enum ResultBits
{
    NoResult = 0,
    Bits16 = 16,
    Bits32 = 32,
    Bits64 = 64,
};

struct CodeWidth
{
    int code;
    ResultBits bits;
};

// Every host code with the width of its result type: int, bool and colours
// 32 bits, pointers and 64-bit values 64, the packed hotkey 16.
const CodeWidth kHostCodeWidths[] = {
    {0, Bits64},    {10, NoResult},   {20, Bits32},   {30, Bits32},   {40, Bits64},   {50, Bits32},
    {60, Bits32},   {70, Bits64},     {80, NoResult}, {90, NoResult}, {100, Bits32},  {110, Bits64},
    {120, NoResult}, {130, NoResult}, {140, Bits64},  {150, NoResult}, {160, Bits16}, {170, NoResult},
    {180, NoResult}, {190, Bits32},   {200, Bits64},  {210, Bits64},  {220, NoResult}, {230, NoResult},
    {240, Bits64},  {280, Bits32},    {290, Bits32},  {300, Bits32},  {440, NoResult}, {450, NoResult},
    {480, Bits32},  {530, Bits32},    {540, Bits32},  {550, NoResult}, {570, NoResult}, {580, Bits32},
    {590, NoResult}, {600, Bits32},   {610, Bits32},  {620, Bits32},  {630, NoResult}, {640, Bits32},
    {650, Bits32},  {660, Bits32},    {670, Bits32},  {680, Bits32},  {720, Bits32},  {780, Bits32},
    {790, Bits32},  {800, Bits32},    {810, NoResult}, {820, Bits32}, {830, Bits32},  {840, Bits64},
    {850, Bits32},  {860, NoResult},  {870, NoResult}, {880, Bits32}, {910, Bits32},  {920, NoResult},
    {940, NoResult}, {950, Bits32},   {960, NoResult}, {970, Bits64}, {980, Bits32},  {990, Bits32},
    {1000, Bits32}, {1010, Bits32},   {1020, Bits32}, {1030, Bits32}, {1040, Bits32}, {1050, Bits32},
    {1060, NoResult}, {1070, Bits32}, {1080, Bits32}, {1090, Bits32}, {1100, Bits32}, {1110, NoResult},
    {1120, Bits32}, {1130, Bits32},   {1140, Bits32}, {1150, NoResult}, {1210, Bits64}, {1310, NoResult},
    {1320, NoResult}, {1330, Bits32}, {1340, Bits64}, {1350, NoResult}, {1360, NoResult}, {1370, Bits32},
    {1380, Bits32}, {1390, Bits64},   {1400, NoResult}, {1410, NoResult}, {1420, NoResult}, {1430, Bits32},
    {1440, Bits32}, {1450, Bits32},   {1460, Bits32}, {1470, Bits32}, {1480, NoResult},
};

constexpr uint64_t kPreset = 0xA5A5A5A5A5A5A5A5ull;

// The bits of the preset a code of that width must leave as they were.
uint64_t untouchedMask(ResultBits bits)
{
    return bits == Bits64 ? 0 : ~0ull << bits;
}

// Ten arguments, each pointing at a zero: every int reads 0 and every
// pointer null.
struct ZeroArguments
{
    ZeroArguments()
    {
        for (int i = 0; i < kCount; ++i)
            params[i] = &values[i];
    }
    static constexpr int kCount = 10;
    uint64_t values[kCount] = {};
    void* params[kCount];
};

// A page that may not be read: a code that touched its parameters would end
// the test program at once.
class UnreadablePage
{
public:
    UnreadablePage() : m_page(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS)) {}
    ~UnreadablePage() { VirtualFree(m_page, 0, MEM_RELEASE); }
    UnreadablePage(const UnreadablePage&) = delete;
    UnreadablePage& operator=(const UnreadablePage&) = delete;
    void** params() const { return static_cast<void**>(m_page); }

private:
    void* m_page;
};

// A session that code 670 opened with zero arguments is committed again,
// so that the next code and test find the store free.
void closeSessionOpenedBy(HostProbe& probe, int code, uint64_t result)
{
    if (code == 670 && static_cast<int32_t>(result) != 0)
        probe.host(680, -1, static_cast<int32_t>(result));
}

TEST_F(HostTest, EveryCodeAnswersZeroAndNullArgumentsWithinTheWidthOfItsResult)
{
    ASSERT_EQ(std::size(kHostCodeWidths), 101u);
    for (const CodeWidth& row : kHostCodeWidths) {
        SCOPED_TRACE(row.code);
        ZeroArguments zeros;
        uint64_t result = kPreset;
        EXPECT_EQ(probe().call(row.code, &result, zeros.params, ZeroArguments::kCount), 1);
        EXPECT_EQ(result & untouchedMask(row.bits), kPreset & untouchedMask(row.bits));
        closeSessionOpenedBy(probe(), row.code, result);

        // Without any parameter array, and without a result variable.
        result = kPreset;
        EXPECT_EQ(probe().call(row.code, &result, nullptr, 0), 1);
        closeSessionOpenedBy(probe(), row.code, result);
        EXPECT_EQ(probe().call(row.code, nullptr, zeros.params, ZeroArguments::kCount), 1);
    }
    // No code left the edit session open.
    const int32_t token = probe().host(670, 0);
    EXPECT_NE(token, 0);
    probe().host(680, -1, token);
}

TEST_F(HostTest, CodesOutsideTheIndexAnswerZeroAndReadAndWriteNothing)
{
    std::set<int> known;
    for (const CodeWidth& row : kHostCodeWidths)
        known.insert(row.code);
    std::vector<int> others = {5, 1005, 1490, -1, -10, INT_MIN, INT_MAX, 1500, 4096, 65536};
    for (int code = 0; code <= 1600; ++code) {
        if (known.count(code) == 0)
            others.push_back(code);
    }
    UnreadablePage page;
    for (int code : others) {
        SCOPED_TRACE(code);
        uint64_t result = kPreset;
        EXPECT_EQ(probe().call(code, &result, page.params(), 4), 0);
        EXPECT_EQ(result, kPreset);
    }
}

TEST_F(HostTest, NotifyShowLeavesTheResultAndPackChangesOnlySixteenBits)
{
    uint64_t result = kPreset;
    const char* title = "Title";
    const char* text = "Text";
    void* notify[] = {&title, &text};
    EXPECT_EQ(probe().call(440, &result, notify, 2), 1);
    EXPECT_EQ(result, kPreset);

    int32_t key = 0x41;
    int32_t modifiers = MOD_CONTROL;
    void* pack[] = {&key, &modifiers};
    EXPECT_EQ(probe().call(160, &result, pack, 2), 1);
    EXPECT_EQ(result & ~0xFFFFull, kPreset & ~0xFFFFull);
}

// The parameter count is not examined: a larger count, or none at all,
// changes nothing for a code that reads its own arguments.
TEST_F(HostTest, TheParameterCountIsNotExamined)
{
    const char* section = "Probe";
    const char* key = "missing";
    int32_t def = 42;
    void* params[] = {&section, &key, &def};
    for (int count : {0, 3, 99}) {
        SCOPED_TRACE(count);
        int32_t result = -1;
        EXPECT_EQ(probe().call(620, &result, params, count), 1);
        EXPECT_EQ(result, 42);
    }
}

// The program's own users of the history folder keep their own copy: only a
// plug-in's next path request replaces the text a plug-in was given.
TEST_F(HostTest, TheHistoryFolderTextAPluginGotStaysUntilItsNextPathRequest)
{
    const char* given = probe().host<const char*>(240, nullptr);
    ASSERT_NE(given, nullptr);
    const std::string text = given;
    EXPECT_EQ(text, probe().scratch().path() + "\\Current History\\");
    EXPECT_TRUE(isDirectory(text.c_str()));

    const char* own = host().historyFolder();
    EXPECT_NE(own, given);
    EXPECT_EQ(std::string(own), text);
    EXPECT_EQ(std::string(given), text);
    EXPECT_EQ(probe().host<const char*>(240, nullptr), given);
}

}
