#include "api/service/FrameworkStart.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

constexpr GUID kEntriesTestAppGuid = {0x3A7C51D2, 0x6E0B, 0x4F19, {0x8C, 0x22, 0x5D, 0x91, 0x0E, 0x47, 0xB3, 0x6A}};

// The entries suite runs with the framework started, as the program does:
// paths convert through the string-converter service.
class FrameworkEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_EQ(startFrameworkApis(GetModuleHandleW(nullptr), kEntriesTestAppGuid, "entries_tests"), 1);
    }
    void TearDown() override { stopFrameworkApis(); }
};

// Set up by GoogleTest after the child-routine check, so child routines run
// without it.
testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new FrameworkEnvironment);

} // namespace
