#include "api/service/FrameworkStart.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

constexpr GUID kClipmonTestAppGuid = {0x3C1B0A77, 0x6E2D, 0x4F19, {0x8B, 0x42, 0x19, 0xD0, 0x5A, 0x7E, 0x21, 0x08}};

// The capture runs with the framework started, as in the program: format
// names convert through the string-converter service, timers come from the
// timer service and plug-in monitors from the service registry.
class ClipmonEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_EQ(startFrameworkApis(GetModuleHandleW(nullptr), kClipmonTestAppGuid, "clipmon_tests"), 1);
    }
    void TearDown() override { stopFrameworkApis(); }
};

testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ClipmonEnvironment);

}
