#pragma once

#include <guiddef.h>

// The interface of the factory with this own GUID, acquired with a lock;
// null when there is no such factory (always for the all-zero GUID).
void* lookupServiceByGuid(const GUID& own);

// Sends a code without parameters to every component service ('qb03'), in
// registration order.
void broadcastComponentCode(int code);
// Tells every component service that the application exits (code 30).
void broadcastAppExit();
