#include "cliphost/OwnerThreadRule.h"

#include "base/DebugOutput.h"
#include "cliphost/HostObjectRegistry.h"

bool refuseOffOwnerThread(const HostObjectRegistry& registry, int code)
{
    if (registry.onOwnerThread())
        return false;
    DebugString("Quibo: host code %d refused: called on thread %lu, not the UI thread", code,
                static_cast<unsigned long>(GetCurrentThreadId()));
    return true;
}
