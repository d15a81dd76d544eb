#include "clipui/pluginupdates/PluginUpdateSequence.h"

// Nothing is installed yet.
void startPluginUpdateDownloads() {}

bool startWelcomeDownloads()
{
    return false;
}

bool isPluginUpdateSequenceRunning()
{
    return false;
}
