#pragma once

#include "cliphost/HostObjectRegistry.h"
#include "cliphost/hosted/HostedCollection.h"
#include "cliphost/hosted/HostedEntryManager.h"
#include "cliphost/hosted/HostedFileSystem.h"
#include "cliphost/hosted/HostedHandles.h"

#include <memory>
#include <string>
#include <vector>

// One run of the program as far as hosted entries go, on this thread: a
// registry and a manager, the start-up sweep of the root and the root given
// to the manager, all in one storage mode. A later run over the same root is
// the next start of the program.
class HostedRun
{
public:
    HostedRun(const std::string& root, int mode, bool sweep = true);
    ~HostedRun();
    HostedRun(const HostedRun&) = delete;
    HostedRun& operator=(const HostedRun&) = delete;

    HostedEntryManager& manager() { return *m_manager; }
    HostedCollection* open(const char* name, const char* module = "probe", int requested = 0);
    HostedGenerationHandle* begin(HostedCollection* collection);
    // A finished text entry's handle; null when refused.
    HostedEntryHandle* addText(HostedGenerationHandle* generation, const std::string& text);
    // A generation of the texts, published whole (1), or what publish said.
    int publishTexts(HostedCollection* collection, const std::vector<std::string>& texts);
    std::vector<std::string> labels(HostedCollection* collection);

    int mode() const { return m_mode; }

private:
    int m_mode;
    HostObjectRegistry m_registry;
    std::unique_ptr<HostedEntryManager> m_manager;
};

// Installs a file system seam for the life of the object.
class InstalledHostedFiles
{
public:
    explicit InstalledHostedFiles(HostedFileSystem* files) : m_before(setHostedFileSystem(files)) {}
    ~InstalledHostedFiles() { setHostedFileSystem(m_before); }
    InstalledHostedFiles(const InstalledHostedFiles&) = delete;
    InstalledHostedFiles& operator=(const InstalledHostedFiles&) = delete;

private:
    HostedFileSystem* m_before;
};
