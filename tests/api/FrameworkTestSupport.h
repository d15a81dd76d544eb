#pragma once

#include "api/service/FrameworkStart.h"
#include "api/service/api_service.h"
#include "api/service/koServiceFactory.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

// The GUID the tests start the framework with.
inline constexpr GUID kTestAppGuid = {0x0BADF00D, 0x1234, 0x4321, {0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}};

// Runs the framework for the life of a test.
class FrameworkTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(startFrameworkApis(GetModuleHandleW(nullptr), kTestAppGuid, "test -x"), 1); }
    void TearDown() override { stopFrameworkApis(); }
};

// A service that records the codes it was sent and answers the ones it knows.
class RecordingService : public Dispatchable
{
public:
    explicit RecordingService(int answerWith = 1) : answer(answerWith) {}
    virtual ~RecordingService() = default;

    int dispatch(int code, void*, void**, int) override
    {
        codes.push_back(code);
        if (log != nullptr)
            log->push_back(this);
        return answer;
    }

    std::vector<int> codes;
    std::vector<RecordingService*>* log = nullptr;
    int answer;
};

// A factory over one RecordingService, recording what it is asked. After
// markGone() it stands for a deleted factory: any further call is counted.
class RecordingFactory : public koServiceFactoryI
{
public:
    RecordingFactory(const GUID& type, const char* name, const GUID& own = INVALID_GUID)
        : koServiceFactoryI(type, name, own)
    {
    }

    int dispatch(int code, void* result, void** params, int count) override
    {
        if (m_gone)
            ++callsWhileGone;
        if (code == REGISTRY_EVENT && params != nullptr && count >= 1)
            events.push_back(dispatchParam<int>(params, 0));
        return koServiceFactoryI::dispatch(code, result, params, count);
    }

    int allowsUnlockedAcquire() override { return allowUnlocked; }
    void markGone() { m_gone = true; }
    void revive() { m_gone = false; }

    RecordingService service;
    std::vector<int> events;
    std::vector<void*> returned;
    int acquired = 0;
    int allowUnlocked = 1;
    int callsWhileGone = 0;

protected:
    void* instance() override
    {
        ++acquired;
        return &service;
    }
    int releaseInstance(void* iface) override
    {
        returned.push_back(iface);
        return 7;
    }

private:
    bool m_gone = false;
};
