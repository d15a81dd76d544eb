#pragma once

#include "entries/content/ContentRequest.h"

#include <cstdint>

// The status a host operation writes to a plug-in's status out-parameter.
// The numbers are part of the plug-in ABI.
enum HostResult : int
{
    HostOk = 0,
    // Wrong thread, a null or empty argument, an unknown name or index, a
    // kind out of range, a missing item.
    HostRefused = 1,
    HostContentChanged = 2,
    // Out of memory, or the payload could not be produced.
    HostUnavailable = 3,
    HostNotCaptured = 4,
    // The host is shutting down, or the name was revoked.
    HostClosing = 5,
};

// Who asks for content and why, as the history monitor and the payload
// diagnostics are told: the entry model's ContentRequest, whose purpose holds
// the requester kind and whose surface holds the request kind.
using ContentRequestInfo = ContentRequest;

// Requester kinds: a plug-in of kind k (1 to 9) asks as k - 1.
inline constexpr uint32_t kRequesterHostFacetCommit = 9;
inline constexpr uint32_t kRequesterNotStated = ContentPurpose::Unspecified;
inline constexpr int kFirstPluginKind = 1;
inline constexpr int kLastPluginKind = 9;
// Request kinds.
inline constexpr uint32_t kRequestHostFacetCommit = ContentSurface::PluginHost;
inline constexpr uint32_t kRequestPluginContent = ContentSurface::Plugin;

// A requester name holds 1 to 255 bytes.
inline constexpr int kMaxRequesterNameBytes = 255;

// {not stated, plug-in content, no name}: what a request holds before the
// registry fills it.
inline ContentRequestInfo preparedRequestInfo()
{
    return makeContentRequest(kRequesterNotStated, kRequestPluginContent);
}
