#pragma once

#include "api/service/api_service.h"

// The service manager object. It holds nothing itself: every operation is
// one of the process-wide registry's.
class api_serviceI : public api_serviceX
{
public:
    api_serviceI() = default;
    // Lists the lock records that are still held.
    virtual ~api_serviceI();
    api_serviceI(const api_serviceI&) = delete;
    api_serviceI& operator=(const api_serviceI&) = delete;

    int addFactory(koServiceFactory* factory) override;
    int removeFactory(koServiceFactory* factory) override;
    int countFactoriesOfTypeCode(FourCC type) override;
    int countFactoriesOfType(GUID type) override;
    koServiceFactory* factoryOfTypeCodeAt(FourCC type, int index) override;
    koServiceFactory* factoryOfTypeAt(GUID type, int index) override;
    koServiceFactory* factoryByGuid(GUID own) override;
    int recordLock(koServiceFactory* factory, void* iface) override;
    int acceptClientLock(void* iface) override;
    int releaseLocked(void* iface) override;
    const char* serviceTypeCodeName(FourCC type) override;
    const char* serviceTypeName(GUID type) override;
    int dropLockRecord(void* iface) override;
    int isFactoryOfTypeCode(FourCC type, koServiceFactory* factory) override;
    int isFactoryOfType(GUID type, koServiceFactory* factory) override;
};
