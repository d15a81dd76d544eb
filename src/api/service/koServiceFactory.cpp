/*
 * Provides the type lookup for any factory, the dispatch that turns factory codes into virtual
 * calls, and the acquire with optional lock that koServiceFactoryI subclasses share. Only
 * RETURN_INTERFACE and REGISTRY_EVENT require parameters; the other codes ignore them, and
 * ACQUIRE_INTERFACE uses one if it is present.
 */
#include "api/service/koServiceFactory.h"

#include "api/service/api_service.h"

// Null gives all zero, and a factory that answers both a type GUID and a code is typed by its
// GUID.
GUID factoryServiceType(koServiceFactory* factory)
{
    if (factory == nullptr)
        return INVALID_GUID;
    GUID type = factory->factoryTypeGuid();
    if (!guidIsNull(type))
        return type;
    FourCC code = factory->factoryTypeCode();
    return code != 0 ? serviceTypeFromFourCC(code) : INVALID_GUID;
}

int koServiceFactoryX::dispatch(int code, void* result, void** params, int count)
{
    switch (code) {
    case FACTORY_TYPE_CODE:
        dispatchResult(result, factoryTypeCode());
        return 1;
    case FACTORY_TYPE_GUID:
        dispatchResult(result, factoryTypeGuid());
        return 1;
    case DISPLAY_NAME:
        dispatchResult(result, displayName());
        return 1;
    case OWN_GUID:
        dispatchResult(result, ownGuid());
        return 1;
    case ACQUIRE_INTERFACE:
        // The lock argument is optional; without it the lock is taken.
        if (params != nullptr && count >= 1)
            dispatchResult(result, acquireInterface(dispatchParam<int>(params, 0)));
        else
            dispatchResult(result, acquireInterfaceLocked());
        return 1;
    case ALLOWS_UNLOCKED_ACQUIRE:
        dispatchResult(result, allowsUnlockedAcquire());
        return 1;
    case RETURN_INTERFACE:
        if (!dispatchHasParams(params, count, 1))
            return 0;
        dispatchResult(result, returnInterface(dispatchParam<void*>(params, 0)));
        return 1;
    case SELF_TEST_TEXT:
        dispatchResult(result, selfTestText());
        return 1;
    case REGISTRY_EVENT:
        // Needs three ints, the event followed by its two values; with fewer, nothing is called
        // and 0 is returned.
        if (!dispatchHasParams(params, count, 3))
            return 0;
        dispatchResult(result, onRegistryEvent(dispatchParam<int>(params, 0), dispatchParam<int>(params, 1),
                                               dispatchParam<int>(params, 2)));
        return 1;
    default:
        return 0;
    }
}

void* koServiceFactoryI::acquireInterface(int lock)
{
    void* iface = instance();
    // The lock is recorded only for a non-zero lock, a non-null interface and an existing service
    // manager; with lock 0, or before the framework starts, the interface is only returned.
    if (lock != 0 && iface != nullptr && KORRIN_API_SVC != nullptr)
        KORRIN_API_SVC->recordLock(this, iface);
    return iface;
}
