#include "api/service/FrameworkStart.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

constexpr GUID kFoldersTestAppGuid = {0x8D2E6B41, 0x37A9, 0x4C15, {0xB0, 0x6E, 0x21, 0xF4, 0x9C, 0x0D, 0x73, 0x5A}};

// The folders suite runs with the framework started, as the program does:
// paths convert through the string-converter service.
class FrameworkEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_EQ(startFrameworkApis(GetModuleHandleW(nullptr), kFoldersTestAppGuid, "folders_tests"), 1);
    }
    void TearDown() override { stopFrameworkApis(); }
};

// Set up by GoogleTest after the child-routine check, so child routines run
// without it.
testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new FrameworkEnvironment);

} // namespace
