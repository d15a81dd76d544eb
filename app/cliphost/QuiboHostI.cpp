#include "cliphost/QuiboHostI.h"

#include "base/Directories.h"
#include "base/FileOperations.h"
#include "cliphost/HostCodeTable.h"
#include "cliphost/OwnerThreadRule.h"
#include "cliphost/PluginDataFolder.h"
#include "cliphost/QuiboHostService.h"
#include "cliphost/hosted/HostedFolderSweep.h"
#include "datafolder/DataFolder.h"
#include "entries/storage/StorageProviders.h"

#include <atomic>
#include <cstring>

namespace {

// Defined here, beside the constructor that start-up calls: a static library
// only links the object files something references, and a module alone in
// its own file would silently drop out of the program.
QuiboHostGUIDServiceSvc g_quiboHostGUIDServiceSvc;

// Plug-ins may ask the factory for the host from any thread.
std::atomic<QuiboHostI*> g_currentHost{nullptr};

}

QuiboHostI::QuiboHostI() : m_facetSessions(std::make_shared<FacetHostSession>())
{
    g_currentHost.store(this);
    setCaptureFacetSessions(this);
}

QuiboHostI::~QuiboHostI()
{
    if (captureFacetSessions() == this)
        setCaptureFacetSessions(nullptr);
    // Waits for an add a plug-in's thread may still have in progress.
    m_facetSessions->closeAll();
    QuiboHostI* self = this;
    g_currentHost.compare_exchange_strong(self, nullptr);
}

QuiboHostI* QuiboHostI::current()
{
    return g_currentHost.load();
}

int QuiboHostI::dispatch(int code, void* result, void** params, int)
{
    const HostCodeRow* row = findHostCode(code);
    if (row == nullptr)
        return 0;
    HostCall call(result, params);
    if ((!row->anyThread && refuseOffOwnerThread(m_registry, code)) || row->handler == nullptr)
        applyHostRefusal(row->refusal, call);
    else
        row->handler(*this, call);
    return 1;
}

const char* QuiboHostI::historyFolder()
{
    if (m_historyFolder.isEmpty()) {
        String dataFolder;
        getDataFolder(dataFolder);
        m_historyFolder = StringFromPieces(dataFolder.getValue(), "Current History\\");
    }
    if (!isDirectory(m_historyFolder.getValue()))
        createDirectoryTree(m_historyFolder.getValue());
    return m_historyFolder.getValue();
}

const char* QuiboHostI::historyFolderForPlugin()
{
    return setScratchPath(historyFolder());
}

const char* QuiboHostI::setScratchPath(const char* path)
{
    // Room for the longest path Windows allows in most places.
    constexpr size_t kUsualRoom = 4 * MAX_PATH;
    const size_t needed = std::strlen(path) + 1;
    if (m_scratchPath.size() < needed)
        m_scratchPath.resize(needed > kUsualRoom ? needed : kUsualRoom);
    std::memcpy(m_scratchPath.data(), path, needed);
    return m_scratchPath.data();
}

const char* QuiboHostI::settingsFolderForPlugin()
{
    getDataFolder(m_settingsFolder);
    return m_settingsFolder.getValue();
}

const char* QuiboHostI::pluginDataFolderForPlugin(const char* name)
{
    const std::string folder = pluginDataFolder(name);
    if (folder.empty())
        return nullptr;
    return setScratchPath(folder.c_str());
}

void QuiboHostI::startHostedEntries()
{
    const std::string root = pluginDataRoot();
    if (root.empty())
        return;
    const int mode = currentStorageMode();
    sweepHostedEntryFolders(root.c_str(), mode);
    m_hostedEntries.setRoot(root.c_str(), mode);
}

void QuiboHostI::shutdown()
{
    m_hostedEntries.releaseRendererBindings();
    m_hostedEntries.close();
    m_registry.shutdown();
}
