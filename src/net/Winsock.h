#pragma once

// Winsock for the network client. winsock2.h must come before windows.h,
// which would otherwise pull in the older winsock.h and clash with it; so
// every source of the network client includes this header first.
#include <winsock2.h>
#include <windows.h>

#include "base/ScopedHandles.h"

// Starts Winsock (version 1.1) for the caller; each successful start is
// ended by one WSACleanup. True when it FAILED.
bool startWinsock();

struct SocketTraits
{
    using Value = SOCKET;
    static Value empty() { return INVALID_SOCKET; }
    static bool isEmpty(Value v) { return v == INVALID_SOCKET; }
    static void close(Value v) { closesocket(v); }
};

using ScopedSocket = ScopedResource<SocketTraits>;
