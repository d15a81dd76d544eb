#pragma once

#include "api/service/ServiceType.h"
#include "base/Guid.h"

class koServiceFactory;

// The process-wide state behind the service manager: factories by service
// type (in registration order), the owner and own GUID of each factory, and
// the lock records. Every operation takes the one registry lock; calls into a
// factory happen outside it, except the own-GUID question of addFactory.
// The registry lives from first use to process exit and outlives every
// start and stop of the framework.
namespace ServiceRegistry {

int addFactory(koServiceFactory* factory);
int removeFactory(koServiceFactory* factory);
int countFactoriesOfType(const GUID& type);
koServiceFactory* factoryOfTypeAt(const GUID& type, int index);
koServiceFactory* factoryByGuid(const GUID& own);
int recordLock(koServiceFactory* factory, void* iface);
int releaseLocked(void* iface);
int dropLockRecord(void* iface);
int isFactoryOfType(const GUID& type, koServiceFactory* factory);

// Writes the listing of the lock records still held, when there are any.
void listRemainingLocks();
// Forgets the lock records whose factory was removed: nothing can hand those
// interfaces back any more.
void dropOrphanedLocks();
int lockRecordCount();

}
