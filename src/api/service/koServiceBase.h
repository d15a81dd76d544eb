#pragma once

#include "api/service/koServiceFactory.h"

// A factory that hands out one object it does not own; returning the
// interface does nothing.
template <class SERVICE, class IMPL>
class koServiceBase : public koServiceFactoryI
{
public:
    koServiceBase(const GUID& type, const char* name, const GUID& own, IMPL* object)
        : koServiceFactoryI(type, name, own), m_object(object)
    {
    }

protected:
    void* instance() override { return static_cast<SERVICE*>(m_object); }
    int releaseInstance(void*) override { return 1; }

private:
    IMPL* m_object;
};
