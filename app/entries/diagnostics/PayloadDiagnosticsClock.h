#pragma once

#include <cstdint>

// The time source of the payload diagnostics.
class PayloadDiagnosticsClock
{
public:
    virtual ~PayloadDiagnosticsClock() = default;
    // Microseconds; 0 when no time is available.
    virtual uint64_t nowMicros() = 0;
};

// The performance counter, whose frequency is read once at static start-up.
class Win32PayloadDiagnosticsClock : public PayloadDiagnosticsClock
{
public:
    uint64_t nowMicros() override;
};

PayloadDiagnosticsClock& defaultPayloadDiagnosticsClock();
