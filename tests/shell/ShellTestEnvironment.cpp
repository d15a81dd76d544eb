#include "api/service/FrameworkStart.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

constexpr GUID kShellTestAppGuid = {0x7C1E2D40, 0x5A0B, 0x4C3F, {0x8E, 0x21, 0x6D, 0x55, 0x90, 0xA4, 0x13, 0x02}};

// The shell runs with the framework started, as the program does: paths and
// INI texts convert through the string-converter service, and configuration
// pages are services of its registry.
class FrameworkEnvironment : public testing::Environment
{
public:
    void SetUp() override { ASSERT_EQ(startFrameworkApis(GetModuleHandleW(nullptr), kShellTestAppGuid, "shell_tests"), 1); }
    void TearDown() override { stopFrameworkApis(); }
};

testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new FrameworkEnvironment);

}
