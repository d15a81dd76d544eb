#pragma once

#include "entries/diagnostics/PayloadDiagnostics.h"

// Installs a fresh payload diagnostics registry for one test and withdraws it
// afterwards, as the application does at start-up and shutdown.
class InstalledDiagnostics
{
public:
    explicit InstalledDiagnostics(PayloadDiagnosticsClock* clock = nullptr) : m_registry(clock)
    {
        setPayloadDiagnostics(&m_registry);
    }
    ~InstalledDiagnostics() { setPayloadDiagnostics(nullptr); }
    InstalledDiagnostics(const InstalledDiagnostics&) = delete;
    InstalledDiagnostics& operator=(const InstalledDiagnostics&) = delete;

    PayloadDiagnostics& registry() { return m_registry; }
    PayloadDiagnosticsCounts counts() const { return m_registry.counts(); }

private:
    PayloadDiagnostics m_registry;
};

// A clock that advances by a fixed step on every reading.
class SteppingClock : public PayloadDiagnosticsClock
{
public:
    explicit SteppingClock(uint64_t step = 10) : m_step(step) {}
    uint64_t nowMicros() override { return m_now += m_step; }

private:
    uint64_t m_step;
    uint64_t m_now = 1000;
};
