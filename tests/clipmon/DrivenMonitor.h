#pragma once

#include "clipmon/ClipboardMonitor.h"
#include "fixtures/clipmon/MonitorFixture.h"

#include <map>

// A monitor whose retry timer (5) and deferred-work timer (8) the test fires
// by hand: arming them is recorded instead of waited for, so schedules of
// seconds run in no time and in a known order.
class DrivenMonitor : public ClipboardMonitor
{
public:
    static constexpr int kCaptureRetryTimer = 5;
    static constexpr int kDeferredWorkTimer = 8;

    int setTimer(int id, int delayMs, int fireNow) override
    {
        if (!driven(id))
            return ClipboardMonitor::setTimer(id, delayMs, fireNow);
        m_armed[id] = delayMs;
        return 1;
    }
    int killTimer(int id) override
    {
        if (!driven(id))
            return ClipboardMonitor::killTimer(id);
        m_armed.erase(id);
        return 1;
    }

    // The delay the timer is armed with, -1 when it is off.
    int armed(int id) const
    {
        const auto found = m_armed.find(id);
        return found != m_armed.end() ? found->second : -1;
    }
    // Fires the timer; the delay it is armed with afterwards, -1 when off.
    int fire(int id)
    {
        onTimer(id);
        return armed(id);
    }

private:
    static bool driven(int id) { return id == kCaptureRetryTimer || id == kDeferredWorkTimer; }

    std::map<int, int> m_armed;
};

// MonitorTest with a DrivenMonitor listening to the real clipboard.
class DrivenMonitorTest : public MonitorTest
{
protected:
    void SetUp() override
    {
        m_startInSetUp = false;
        MonitorTest::SetUp();
        m_driven = new DrivenMonitor;
        m_monitor.reset(m_driven);
        m_monitor->startListening();
        pump(50);
    }

    DrivenMonitor* m_driven = nullptr;
};
