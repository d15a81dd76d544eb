#pragma once

#include "api/service/KocLoader.h"
#include "fixtures/ScratchFolder.h"

#include <memory>
#include <string>
#include <vector>

// The real plug-in library "declining_monitor.koc", loaded by the component
// loader from a plug-in folder of its own for the life of the object.
class DecliningPlugin
{
public:
    DecliningPlugin();
    ~DecliningPlugin();
    DecliningPlugin(const DecliningPlugin&) = delete;
    DecliningPlugin& operator=(const DecliningPlugin&) = delete;

    bool loaded() const { return m_loader && m_loader->containerCount() == 1; }
    // The codes the plug-in received since the last call.
    static std::vector<int> takeCodes();

private:
    ScratchFolder m_folder;
    wchar_t m_previous[MAX_PATH] = {};
    std::unique_ptr<KocLoader> m_loader;
};
