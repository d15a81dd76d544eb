/*
 * Both overloads reduce to one test of whether the caller runs on the owner thread. Off that
 * thread, a debug line with the refused code and the calling thread's id is written, and the
 * answer is true.
 */
#include "cliphost/OwnerThreadRule.h"

#include "base/DebugOutput.h"
#include "cliphost/HostObjectRegistry.h"

namespace {

bool refuseWithLine(bool onOwner, int code)
{
    if (onOwner)
        return false;
    DebugString("Quibo: host code %d refused: called on thread %lu, not the UI thread", code,
                static_cast<unsigned long>(GetCurrentThreadId()));
    return true;
}

}

bool refuseOffOwnerThread(const HostObjectRegistry& registry, int code)
{
    return refuseWithLine(registry.onOwnerThread(), code);
}

bool refuseOffOwnerThread(DWORD ownerThread, int code)
{
    return refuseWithLine(GetCurrentThreadId() == ownerThread, code);
}
