#pragma once

#include "api/service/Dispatchable.h"
#include "api/service/ServiceType.h"
#include "base/Guid.h"

class koServiceFactory;

// The service manager: registers service factories by service type, finds
// and enumerates them, and keeps the lock records that tie an interface to
// its factory until it is released. Where a service type can be given either
// way, the even code takes a four-character code and the odd one a GUID.
class api_service : public Dispatchable
{
public:
    enum : int
    {
        ADD_FACTORY = 10,
        REMOVE_FACTORY = 20,
        COUNT_FACTORIES_OF_TYPE_CODE = 30,
        COUNT_FACTORIES_OF_TYPE = 31,
        FACTORY_OF_TYPE_CODE_AT = 40,
        FACTORY_OF_TYPE_AT = 41,
        FACTORY_BY_GUID = 50,
        RECORD_LOCK = 60,
        ACCEPT_CLIENT_LOCK = 70,
        RELEASE_LOCKED = 80,
        SERVICE_TYPE_CODE_NAME = 90,
        SERVICE_TYPE_NAME = 91,
        DROP_LOCK_RECORD = 120,
        IS_FACTORY_OF_TYPE_CODE = 130,
        IS_FACTORY_OF_TYPE = 131,
    };

    int addFactory(koServiceFactory* factory) { return dispatchCall(this, ADD_FACTORY, 0, factory); }
    int removeFactory(koServiceFactory* factory) { return dispatchCall(this, REMOVE_FACTORY, 0, factory); }
    int countFactoriesOfTypeCode(FourCC type) { return dispatchCall(this, COUNT_FACTORIES_OF_TYPE_CODE, 0, type); }
    int countFactoriesOfType(GUID type) { return dispatchCall(this, COUNT_FACTORIES_OF_TYPE, 0, type); }
    koServiceFactory* factoryOfTypeCodeAt(FourCC type, int index)
    {
        return dispatchCall(this, FACTORY_OF_TYPE_CODE_AT, static_cast<koServiceFactory*>(nullptr), type, index);
    }
    koServiceFactory* factoryOfTypeAt(GUID type, int index)
    {
        return dispatchCall(this, FACTORY_OF_TYPE_AT, static_cast<koServiceFactory*>(nullptr), type, index);
    }
    koServiceFactory* factoryByGuid(GUID own)
    {
        return dispatchCall(this, FACTORY_BY_GUID, static_cast<koServiceFactory*>(nullptr), own);
    }
    int recordLock(koServiceFactory* factory, void* iface) { return dispatchCall(this, RECORD_LOCK, 0, factory, iface); }
    int acceptClientLock(void* iface) { return dispatchCall(this, ACCEPT_CLIENT_LOCK, 0, iface); }
    int releaseLocked(void* iface) { return dispatchCall(this, RELEASE_LOCKED, 0, iface); }
    const char* serviceTypeCodeName(FourCC type)
    {
        return dispatchCall(this, SERVICE_TYPE_CODE_NAME, static_cast<const char*>(nullptr), type);
    }
    const char* serviceTypeName(GUID type)
    {
        return dispatchCall(this, SERVICE_TYPE_NAME, static_cast<const char*>(nullptr), type);
    }
    int dropLockRecord(void* iface) { return dispatchCall(this, DROP_LOCK_RECORD, 0, iface); }
    int isFactoryOfTypeCode(FourCC type, koServiceFactory* factory)
    {
        return dispatchCall(this, IS_FACTORY_OF_TYPE_CODE, 0, type, factory);
    }
    int isFactoryOfType(GUID type, koServiceFactory* factory) { return dispatchCall(this, IS_FACTORY_OF_TYPE, 0, type, factory); }
};

// The service manager of the process; null before the framework starts and
// after it stops. Components receive it when they load.
extern api_service* KORRIN_API_SVC;

// Maps the codes to virtual operations.
class api_serviceX : public api_service
{
public:
    int dispatch(int code, void* result, void** params, int count) override;

    virtual int addFactory(koServiceFactory* factory) = 0;
    virtual int removeFactory(koServiceFactory* factory) = 0;
    virtual int countFactoriesOfTypeCode(FourCC type) = 0;
    virtual int countFactoriesOfType(GUID type) = 0;
    virtual koServiceFactory* factoryOfTypeCodeAt(FourCC type, int index) = 0;
    virtual koServiceFactory* factoryOfTypeAt(GUID type, int index) = 0;
    virtual koServiceFactory* factoryByGuid(GUID own) = 0;
    virtual int recordLock(koServiceFactory* factory, void* iface) = 0;
    virtual int acceptClientLock(void* iface) = 0;
    virtual int releaseLocked(void* iface) = 0;
    virtual const char* serviceTypeCodeName(FourCC type) = 0;
    virtual const char* serviceTypeName(GUID type) = 0;
    virtual int dropLockRecord(void* iface) = 0;
    virtual int isFactoryOfTypeCode(FourCC type, koServiceFactory* factory) = 0;
    virtual int isFactoryOfType(GUID type, koServiceFactory* factory) = 0;
};
