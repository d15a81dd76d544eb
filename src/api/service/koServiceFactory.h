#pragma once

#include "api/service/Dispatchable.h"
#include "api/service/ServiceType.h"
#include "base/Guid.h"

// A service factory: how the service manager files a service and how a
// consumer takes the service's interface. Interface pointers travel as void*:
// each is a Dispatchable of the factory's service type.
class koServiceFactory : public Dispatchable
{
public:
    enum : int
    {
        FACTORY_TYPE_CODE = 100,
        FACTORY_TYPE_GUID = 101,
        DISPLAY_NAME = 200,
        OWN_GUID = 210,
        ACQUIRE_INTERFACE = 300,
        ALLOWS_UNLOCKED_ACQUIRE = 301,
        RETURN_INTERFACE = 310,
        SELF_TEST_TEXT = 500,
        REGISTRY_EVENT = 600,
    };

    // Events of REGISTRY_EVENT sent by the service manager.
    enum : int
    {
        EVENT_REGISTERED = 100,
        EVENT_REMOVED = 400,
    };

    FourCC factoryTypeCode() { return dispatchCall(this, FACTORY_TYPE_CODE, FourCC(0)); }
    GUID factoryTypeGuid() { return dispatchCall(this, FACTORY_TYPE_GUID, INVALID_GUID); }
    const char* displayName() { return dispatchCall(this, DISPLAY_NAME, static_cast<const char*>(nullptr)); }
    GUID ownGuid() { return dispatchCall(this, OWN_GUID, INVALID_GUID); }
    void* acquireInterface(int lock) { return dispatchCall(this, ACQUIRE_INTERFACE, static_cast<void*>(nullptr), lock); }
    void* acquireInterfaceLocked() { return dispatchCall(this, ACQUIRE_INTERFACE, static_cast<void*>(nullptr)); }
    int allowsUnlockedAcquire() { return dispatchCall(this, ALLOWS_UNLOCKED_ACQUIRE, 0); }
    int returnInterface(void* iface) { return dispatchCall(this, RETURN_INTERFACE, 0, iface); }
    void* selfTestText() { return dispatchCall(this, SELF_TEST_TEXT, static_cast<void*>(nullptr)); }
    int onRegistryEvent(int event, int a, int b) { return dispatchCall(this, REGISTRY_EVENT, 0, event, a, b); }

    // Factories are deleted by whoever created them (a static module, the
    // framework stop, a plug-in), always as their own class.
    ~koServiceFactory() override = default;
};

// The type GUID of a factory: its GUID answer, else its four-character code
// converted when that is not 0, else all zero.
GUID factoryServiceType(koServiceFactory* factory);

// Maps the codes to virtual operations.
class koServiceFactoryX : public koServiceFactory
{
public:
    int dispatch(int code, void* result, void** params, int count) override;

    virtual FourCC factoryTypeCode() = 0;
    virtual GUID factoryTypeGuid() = 0;
    virtual const char* displayName() = 0;
    virtual GUID ownGuid() = 0;
    virtual void* acquireInterface(int lock) = 0;
    virtual void* acquireInterfaceLocked() { return acquireInterface(1); }
    virtual int allowsUnlockedAcquire() = 0;
    virtual int returnInterface(void* iface) = 0;
    virtual void* selfTestText() = 0;
    virtual int onRegistryEvent(int event, int a, int b) = 0;
};

// What every factory of the program shares: its type, name and own GUID are
// fixed at construction; it answers the type by GUID and 'none' as the code,
// allows unlocked acquiring, has no self-test text and ignores registry events.
class koServiceFactoryI : public koServiceFactoryX
{
public:
    koServiceFactoryI(const GUID& type, const char* name, const GUID& own) : m_type(type), m_name(name), m_own(own) {}

    FourCC factoryTypeCode() override { return SERVICE_TYPE_NONE; }
    GUID factoryTypeGuid() override { return m_type; }
    const char* displayName() override { return m_name; }
    GUID ownGuid() override { return m_own; }
    // With lock 1 the lock is recorded with the service manager.
    void* acquireInterface(int lock) override;
    int allowsUnlockedAcquire() override { return 1; }
    int returnInterface(void* iface) override { return releaseInstance(iface); }
    void* selfTestText() override { return nullptr; }
    int onRegistryEvent(int, int, int) override { return 0; }

protected:
    virtual void* instance() = 0;
    virtual int releaseInstance(void* iface) = 0;

private:
    GUID m_type;
    const char* m_name;
    GUID m_own;
};
