/*
 * Keeps the installed CaptureFacetSessions in a plain global pointer, which
 * setCaptureFacetSessions swaps while returning the previous one.
 */
#include "clipmon/CaptureFacetSessions.h"

namespace {

CaptureFacetSessions* g_captureFacetSessions = nullptr;

}

CaptureFacetSessions* captureFacetSessions()
{
    return g_captureFacetSessions;
}

CaptureFacetSessions* setCaptureFacetSessions(CaptureFacetSessions* sessions)
{
    CaptureFacetSessions* previous = g_captureFacetSessions;
    g_captureFacetSessions = sessions;
    return previous;
}
