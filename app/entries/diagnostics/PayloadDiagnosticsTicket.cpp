/*
 * Implements the move-only ticket that ties one registry record to an object's lifetime. The
 * static register functions ask the installed registry for an id through withPayloadDiagnostics
 * and wrap it. drop sends the matching unregister call. Moving passes the kind and id on and
 * empties the source, so only one ticket ever unregisters a record.
 */
#include "entries/diagnostics/PayloadDiagnosticsTicket.h"

#include "entries/diagnostics/PayloadDiagnostics.h"

#include <utility>

PayloadDiagnosticsTicket::PayloadDiagnosticsTicket(PayloadDiagnosticsTicket&& other) noexcept
    : m_kind(std::exchange(other.m_kind, None)), m_recordId(std::exchange(other.m_recordId, 0))
{
}

PayloadDiagnosticsTicket& PayloadDiagnosticsTicket::operator=(PayloadDiagnosticsTicket&& other) noexcept
{
    // On self-move, drop would clear the registration and the exchanges would then read back the
    // emptied fields.
    if (this != &other) {
        // The record this ticket already holds is unregistered before its id is overwritten.
        drop();
        m_kind = std::exchange(other.m_kind, None);
        m_recordId = std::exchange(other.m_recordId, 0);
    }
    return *this;
}

PayloadDiagnosticsTicket PayloadDiagnosticsTicket::registerReference(const ContentRequest& request, uint64_t entryId,
                                                                     uint64_t revision, uint32_t form,
                                                                     uint32_t facetFlag, uint64_t generationId,
                                                                     uint64_t byteSize, uint64_t countedSize,
                                                                     bool reloaded, bool fromCache)
{
    // id stays 0 when no registry is installed or the registry throws, and the private constructor
    // then gives kind None.
    uint64_t id = 0;
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) {
        id = registry.registerReference(request, entryId, revision, form, facetFlag, generationId, byteSize,
                                        countedSize, reloaded, fromCache);
    });
    return PayloadDiagnosticsTicket(Reference, id);
}

PayloadDiagnosticsTicket PayloadDiagnosticsTicket::registerHolder(const ContentRequest& request, uint64_t value)
{
    uint64_t id = 0;
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) { id = registry.registerHolder(request, value); });
    return PayloadDiagnosticsTicket(Holder, id);
}

void PayloadDiagnosticsTicket::drop()
{
    // The fields are cleared before the unregister call, so a second drop, or the destructor after
    // an explicit drop, does nothing.
    const uint32_t kind = std::exchange(m_kind, None);
    const uint64_t id = std::exchange(m_recordId, 0);
    if (kind == None)
        return;
    withPayloadDiagnostics([&](PayloadDiagnostics& registry) {
        if (kind == Reference)
            registry.unregisterReference(id);
        else
            registry.unregisterHolder(id);
    });
}
