#pragma once

#include <windows.h>

class HostObjectRegistry;

// The owner-thread rule of the plug-in API: the host object and every object
// it hands to plug-ins belong to the thread that created the registry, the
// UI thread. A code called on another thread is refused: it answers its
// refusal value, changes nothing and leaves this debug line.
//
// True (with the line) when the calling thread is not the registry's owner.
bool refuseOffOwnerThread(const HostObjectRegistry& registry, int code);
// The same for an object bound to the thread that made it.
bool refuseOffOwnerThread(DWORD ownerThread, int code);
