#pragma once

#include "api/service/ServiceType.h"
#include "base/Guid.h"

class koServiceFactory;

// Walks the factories of one service type in registration order and hands
// out their interfaces. It keeps no lock between calls: a registration or
// removal between two getNext calls shifts the positions.
class SvcEnum
{
public:
    explicit SvcEnum(const GUID& type = serviceTypeFromFourCC(SERVICE_TYPE_NONE)) : m_type(type) {}
    explicit SvcEnum(FourCC type) : m_type(serviceTypeFromFourCC(type)) {}

    // Whether a candidate interface is wanted; the default takes every one.
    virtual int testService(void* iface);
    virtual ~SvcEnum() = default;

    // The next accepted interface, null at the end. With lock 1 the lock is
    // recorded, and the caller hands the interface back with release.
    void* getNext(int lock = 0);
    // Hands a locked interface back to its factory.
    int release(void* iface);
    void reset();

    const GUID& type() const { return m_type; }
    koServiceFactory* currentFactory() const { return m_current; }

private:
    GUID m_type;
    int m_position = 0;
    koServiceFactory* m_current = nullptr;
};

// An enumerator over one service interface.
template <class SERVICE>
class SvcEnumT : public SvcEnum
{
public:
    using SvcEnum::SvcEnum;

    SERVICE* getNext(int lock = 0) { return static_cast<SERVICE*>(SvcEnum::getNext(lock)); }
    int testService(void* iface) override { return testTypedService(static_cast<SERVICE*>(iface)); }
    virtual int testTypedService(SERVICE*) { return 1; }
};
