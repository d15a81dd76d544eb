#pragma once

// The codes of the test plug-in "facet_monitor.koc": a clipboard monitor
// ('qb01') that, when an entry is announced to it (code 90), adds formats to
// it through the host found in the service registry, as the test planned,
// on the UI thread or on a thread of its own, and then commits them or not.
// Its control service tells the plan and what the host answered.

#include "api/service/ServiceType.h"

// 'qfmc' with the common suffix of four-character codes.
inline constexpr FourCC kFacetMonitorControlType = makeFourCC("qfmc");

enum FacetMonitorCode : int
{
    // Params: const char* formats, int where, int finishes, int key: the
    // plan of every later announcement. formats: lines "name=bytes" (a name
    // "#n" adds by format id n with code 1040, any other by name with code
    // 530); where: 0 the adds run on the thread of the announcement, 1 on a
    // thread of the plug-in, waited for inside the announcement; finishes:
    // how often code 540 follows, on the announcement's thread; key: the key
    // of every add and finish.
    FACET_MONITOR_PLAN = 10,
    // Result: const char*, what the host answered in the last announcement,
    // "530=0 1040=-1 540=0" and so on; valid until the next announcement.
    FACET_MONITOR_RESULTS = 20,
    // Result int: the announcements so far.
    FACET_MONITOR_ANNOUNCEMENTS = 30,
    // Result int: the id of the thread the last adds ran on.
    FACET_MONITOR_ADD_THREAD = 40,
};
