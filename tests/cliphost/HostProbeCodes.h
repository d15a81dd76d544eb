#pragma once

// The codes of the test plug-in "host_probe.koc" and its service. The
// plug-in reaches the program only by dispatch codes, as a plug-in from
// another compiler would: it finds the host in the service registry and
// calls it on behalf of the tests, on the thread that asks or on a thread of
// its own.

#include "api/service/ServiceType.h"

// 'qhpr' with the common suffix of four-character codes.
inline constexpr FourCC kHostProbeServiceType = makeFourCC("qhpr");
inline constexpr int kHostProbeObjects = 3;

enum HostProbeCode : int
{
    // Result: the host, found through registry code 50 and taken with
    // factory code 300 (lock recorded); null when the factory has none.
    PROBE_FIND_BY_GUID = 10,
    // The same, walking the factories of 'uniq' with registry code 40
    // (four-character code) or 41 (type GUID) and asking each its own GUID.
    PROBE_FIND_BY_TYPE_CODE = 11,
    PROBE_FIND_BY_TYPE_GUID = 12,
    // Params: const char** name, GUID* type, GUID* own: the answers of the
    // host's factory to codes 200, 101 and 210. Result int: 1 when found.
    PROBE_DESCRIBE_FACTORY = 20,
    // Gives the host back with factory code 310 (after dropping its lock
    // record with registry code 120) or with registry code 80. Result int:
    // their answer.
    PROBE_RETURN_TO_FACTORY = 30,
    PROBE_RETURN_TO_REGISTRY = 31,
    // Params: int code, void* result, void** params, int count: calls the
    // host found last. Result int: what its dispatch returned.
    PROBE_CALL_HOST = 40,
    // The same from a thread of the plug-in, waited for.
    PROBE_CALL_HOST_ON_WORKER = 41,
    // Result int: the id of the last such thread.
    PROBE_WORKER_THREAD_ID = 42,
    // Params: Dispatchable* object, int code, void* result, void** params,
    // int count: calls an object the host handed out (a snapshot, a content
    // accessor). Result int: what its dispatch returned.
    PROBE_CALL_OBJECT = 43,
    // The same from a thread of the plug-in, waited for.
    PROBE_CALL_OBJECT_ON_WORKER = 44,
    // Params: const char* name, int object (0 to 2): publishes one of the
    // plug-in's objects with host code 1330. Result int: its status.
    PROBE_PUBLISH = 50,
    // Params: int object. Result int: how often it was told code 10.
    PROBE_CLOSING_NOTICES = 51,
    // Params: int object. Result: its address as a 64-bit value.
    PROBE_OBJECT_ADDRESS = 52,
};
