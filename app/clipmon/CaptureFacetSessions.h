#pragma once

#include "liveclipboard/HistoryList.h"

class ClipboardEntry;

// What the capture and the history ask of the plug-in host's facet
// sessions, in which plug-ins attach formats to an entry. The host installs
// itself while it exists; without it no session opens and nobody is told.
// UI thread only.
class CaptureFacetSessions
{
public:
    virtual ~CaptureFacetSessions() = default;

    // Around one clipboard-monitor plug-in's announcement of an entry: a
    // session keyed by the history index the plug-in is told, in which it
    // may add formats to the entry (when the history lists it). begin
    // answers whether a session was opened.
    virtual bool beginCaptureFacetSession(ClipboardEntry* entry, int index) = 0;
    virtual void endCaptureFacetSession() = 0;

    // After every change of the history list (an entry inserted, removed or
    // moved, the list emptied), with the list as it now stands.
    virtual void historyListChanged(const HistoryList& history) = 0;
};

// The installed sessions, null when none are.
CaptureFacetSessions* captureFacetSessions();
// Installs the sessions every later call reaches (null: none). Returns the
// ones installed before.
CaptureFacetSessions* setCaptureFacetSessions(CaptureFacetSessions* sessions);
