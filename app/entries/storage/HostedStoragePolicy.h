#pragma once

#include <cstdint>

// Shared by a plug-in's hosted entry collection and its entries.
struct HostedStoragePolicy
{
    uint32_t storageClass = 0;   // 0 permanent, 1 session-only, 2 memory
};
