#pragma once

#include "api/service/StaticServices.h"

#include <guiddef.h>

inline constexpr GUID kTimerApiGuid = {0x3130D81C, 0xAE1F, 0x4954, {0x97, 0x65, 0x69, 0x84, 0x73, 0xB6, 0x27, 0xB0}};

// The static module of the system list: it publishes the timer service and
// keeps it locked as KORRIN_API_TIMER for the whole framework run.
class KernelServices : public StaticServices
{
public:
    KernelServices();
    void startModule() override;
    void stopModule() override;
};
