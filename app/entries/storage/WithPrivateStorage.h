#pragma once

#include "base/string/String.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/storage/HostedStoragePolicy.h"

#include <memory>
#include <type_traits>
#include <utility>

// An entry owned by a plug-in's hosted collection, with its own storage root
// and the collection's storage policy.
template <class T>
class WithPrivateStorage : public T
{
public:
    template <class... Args>
    WithPrivateStorage(const char* root, std::shared_ptr<HostedStoragePolicy> policy, Args&&... args)
        : T(std::forward<Args>(args)...), privateStorageRoot(root ? root : ""), storagePolicy(std::move(policy))
    {
    }

    bool hasPrivateStorage() const override { return true; }
    const char* storageRoot() override { return privateStorageRoot.getValueSafe(); }
    int defaultStorageClass() override
    {
        return storagePolicy ? static_cast<int>(storagePolicy->storageClass) : StorageClass::Memory;
    }
    // A hosted bitmap entry gives its DIB like a persisted one, although it
    // keeps the plain bitmap's persist string and payload file.
    bool payloadBytes(MemBlock& out) override
    {
        if constexpr (std::is_same_v<T, ClipboardBitmapEntry>)
            return this->dibPayloadBytes(out);
        else
            return T::payloadBytes(out);
    }

    // The folder under which this entry's folder is made; empty when none.
    String privateStorageRoot;
    std::shared_ptr<HostedStoragePolicy> storagePolicy;
};
