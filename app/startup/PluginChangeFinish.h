#pragma once

// A start with "-restart" that may not write the plug-in folder: the user is
// asked, then the install helper applies the queued plug-in changes with
// administrator rights while start-up waits; its answer goes to the change
// state, which the start-up notice shows.
void finishPluginChangesElevated();
