#include "FrameworkEnvironment.h"

#include "api/service/FrameworkStart.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

constexpr GUID kFilesTestAppGuid = {0x5F11E5AA, 0x2B6C, 0x4D0E, {0x9A, 0x31, 0x7C, 0x40, 0x12, 0xE8, 0x55, 0x01}};

void startFramework()
{
    ASSERT_EQ(startFrameworkApis(GetModuleHandleW(nullptr), kFilesTestAppGuid, "files_tests"), 1);
}

class FrameworkEnvironment : public testing::Environment
{
public:
    void SetUp() override { startFramework(); }
    void TearDown() override { stopFrameworkApis(); }
};

// Registered before main runs; GoogleTest sets it up after the child-routine
// check, so child routines run without it.
testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new FrameworkEnvironment);

}

FrameworkStopped::FrameworkStopped()
{
    stopFrameworkApis();
}

FrameworkStopped::~FrameworkStopped()
{
    startFramework();
}
