#pragma once

#include "fixtures/TestPluginFolder.h"

#include <vector>

// The real plug-in library "declining_monitor.koc", loaded by the component
// loader from a plug-in folder of its own for the life of the object.
class DecliningPlugin
{
public:
    DecliningPlugin();

    bool loaded() const { return m_folder.loadedCount() == 1; }
    // The codes the plug-in received since the last call.
    static std::vector<int> takeCodes();

private:
    TestPluginFolder m_folder;
};
