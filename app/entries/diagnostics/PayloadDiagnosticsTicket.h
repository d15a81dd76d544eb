#pragma once

#include "entries/content/ContentRequest.h"

#include <cstdint>

// One registration in the payload diagnostics: a live content reference or
// a holder of content (a history snapshot). Dropping the ticket unregisters
// it; moving it moves the registration.
class PayloadDiagnosticsTicket
{
public:
    enum Kind : uint32_t { None = 0, Holder = 1, Reference = 2 };

    PayloadDiagnosticsTicket() = default;
    ~PayloadDiagnosticsTicket() { drop(); }
    PayloadDiagnosticsTicket(const PayloadDiagnosticsTicket&) = delete;
    PayloadDiagnosticsTicket& operator=(const PayloadDiagnosticsTicket&) = delete;
    PayloadDiagnosticsTicket(PayloadDiagnosticsTicket&& other) noexcept;
    PayloadDiagnosticsTicket& operator=(PayloadDiagnosticsTicket&& other) noexcept;

    // Empty tickets (kind 0) when no registry is installed or it gave no id.
    static PayloadDiagnosticsTicket registerReference(const ContentRequest& request, uint64_t entryId,
                                                      uint64_t revision, uint32_t form, uint32_t facetFlag,
                                                      uint64_t generationId, uint64_t byteSize,
                                                      uint64_t countedSize, bool reloaded, bool fromCache);
    static PayloadDiagnosticsTicket registerHolder(const ContentRequest& request, uint64_t value);

    // Unregisters the record when a registry is installed; clears the ticket
    // in any case.
    void drop();

    uint32_t kind() const { return m_kind; }
    uint64_t recordId() const { return m_recordId; }

private:
    PayloadDiagnosticsTicket(uint32_t kind, uint64_t recordId)
        : m_kind(recordId != 0 ? kind : None), m_recordId(recordId) {}

    uint32_t m_kind = None;
    uint64_t m_recordId = 0;
};
