#pragma once

#include "entries/storage/StorageClass.h"

#include <cstdint>

// Shared by a plug-in's hosted entry collection and its entries.
struct HostedStoragePolicy
{
    uint32_t storageClass = StorageClass::Permanent;
};
