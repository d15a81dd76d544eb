#pragma once

#include <guiddef.h>

// The interface of the factory with this own GUID, acquired with a lock;
// null when there is no such factory (always for the all-zero GUID).
void* lookupServiceByGuid(const GUID& own);

// Tells every component service ('qb03') that the application exits
// (code 30), in registration order.
void broadcastAppExit();
