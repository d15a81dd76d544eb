#include "cliphost/OwnerThreadRule.h"

#include "base/DebugOutput.h"
#include "cliphost/HostObjectRegistry.h"

bool refuseOffOwnerThread(const HostObjectRegistry& registry, int code)
{
    return refuseOffOwnerThread(registry.ownerThread(), code);
}

bool refuseOffOwnerThread(DWORD ownerThread, int code)
{
    if (GetCurrentThreadId() == ownerThread)
        return false;
    DebugString("Quibo: host code %d refused: called on thread %lu, not the UI thread", code,
                static_cast<unsigned long>(GetCurrentThreadId()));
    return true;
}
