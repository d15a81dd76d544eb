#pragma once

#include "api/service/koServiceFactory.h"
#include "base/Assert.h"

#include <atomic>

// A factory that owns one shared instance of its service, created with the
// factory and deleted with it. The reference count changes atomically, so
// the interface may be acquired and returned from any thread.
template <class SERVICE, class IMPL>
class koServiceFactoryTSingle : public koServiceFactoryI
{
public:
    // Takes ownership of instance.
    koServiceFactoryTSingle(const GUID& type, const char* name, const GUID& own, IMPL* instance)
        : koServiceFactoryI(type, name, own), singleService(instance)
    {
    }
    ~koServiceFactoryTSingle() override { delete singleService; }
    koServiceFactoryTSingle(const koServiceFactoryTSingle&) = delete;
    koServiceFactoryTSingle& operator=(const koServiceFactoryTSingle&) = delete;

    int referenceCount() const { return rc.load(); }
    IMPL* getSingleService() const { return singleService; }

protected:
    void* instance() override
    {
        KO_ASSERT(singleService != NULL);
        rc.fetch_add(1);
        return static_cast<SERVICE*>(singleService);
    }

    int releaseInstance(void* service) override
    {
        KO_ASSERT(static_cast<SERVICE*>(service) == singleService);
        rc.fetch_sub(1);
        KO_ASSERTX(rc >= 0, displayName());
        return 1;
    }

private:
    IMPL* singleService;
    std::atomic<int> rc{0};
};
