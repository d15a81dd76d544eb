/*
 * Implements the service manager by forwarding every operation to the static ServiceRegistry
 * functions, so all such objects act on one shared set of factories and lock records. Calls that
 * take a four-character code convert it with serviceTypeFromFourCC and then take the GUID path, so
 * a factory is found by either form of its type.
 */
#include "api/service/api_serviceI.h"

#include "api/service/ServiceRegistry.h"

api_serviceI::~api_serviceI()
{
    // Listing comes first so the report still shows the records that the next call removes.
    ServiceRegistry::listRemainingLocks();
    // The registry outlives this framework run; a later run must not find
    // records of factories that are gone.
    ServiceRegistry::dropOrphanedLocks();
}

int api_serviceI::addFactory(koServiceFactory* factory)
{
    return ServiceRegistry::addFactory(factory);
}

int api_serviceI::removeFactory(koServiceFactory* factory)
{
    return ServiceRegistry::removeFactory(factory);
}

int api_serviceI::countFactoriesOfTypeCode(FourCC type)
{
    return ServiceRegistry::countFactoriesOfType(serviceTypeFromFourCC(type));
}

int api_serviceI::countFactoriesOfType(GUID type)
{
    return ServiceRegistry::countFactoriesOfType(type);
}

koServiceFactory* api_serviceI::factoryOfTypeCodeAt(FourCC type, int index)
{
    return ServiceRegistry::factoryOfTypeAt(serviceTypeFromFourCC(type), index);
}

koServiceFactory* api_serviceI::factoryOfTypeAt(GUID type, int index)
{
    return ServiceRegistry::factoryOfTypeAt(type, index);
}

koServiceFactory* api_serviceI::factoryByGuid(GUID own)
{
    return ServiceRegistry::factoryByGuid(own);
}

int api_serviceI::recordLock(koServiceFactory* factory, void* iface)
{
    return ServiceRegistry::recordLock(factory, iface);
}

// Ignores the interface and accepts every client lock.
int api_serviceI::acceptClientLock(void*)
{
    return 1;
}

int api_serviceI::releaseLocked(void* iface)
{
    return ServiceRegistry::releaseLocked(iface);
}

const char* api_serviceI::serviceTypeCodeName(FourCC type)
{
    // The global scope is needed here: unqualified, the name would resolve to this member function
    // and recurse.
    return ::serviceTypeName(serviceTypeFromFourCC(type));
}

const char* api_serviceI::serviceTypeName(GUID type)
{
    return ::serviceTypeName(type);
}

int api_serviceI::dropLockRecord(void* iface)
{
    return ServiceRegistry::dropLockRecord(iface);
}

int api_serviceI::isFactoryOfTypeCode(FourCC type, koServiceFactory* factory)
{
    return ServiceRegistry::isFactoryOfType(serviceTypeFromFourCC(type), factory);
}

int api_serviceI::isFactoryOfType(GUID type, koServiceFactory* factory)
{
    return ServiceRegistry::isFactoryOfType(type, factory);
}
