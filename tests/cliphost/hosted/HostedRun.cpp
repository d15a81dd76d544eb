/*
 * Drives hosted entries the way one program run would: the constructor can sweep the root, then
 * gives the root and the mode to a manager bound to the run's registry. The helpers open
 * collections in the run's mode, start generations, add finished text entries, publish them and
 * read back labels, and they release the entry and generation handles they take. The destructor
 * closes the manager and destroys it while the registry still exists.
 */
#include "cliphost/hosted/HostedRun.h"

#include "cliphost/hosted/HostedFolderSweep.h"

// m_registry is declared before m_manager, so it is already constructed when its address is given
// to the manager.
HostedRun::HostedRun(const std::string& root, int mode, bool sweep)
    : m_mode(mode), m_manager(std::make_unique<HostedEntryManager>(&m_registry))
{
    // The sweep runs before setRoot, so the manager sees the root only after leftovers are
    // removed.
    if (sweep)
        sweepHostedEntryFolders(root.c_str(), mode);
    m_manager->setRoot(root.c_str(), mode);
}

HostedRun::~HostedRun()
{
    // As the program ends: the manager closes with the host, and goes
    // before the registry it is bound to.
    m_manager->close();
    m_manager.reset();
}

HostedCollection* HostedRun::open(const char* name, const char* module, int requested)
{
    // The run's mode is passed every time, so every collection opened by a run shares that run's
    // mode.
    return m_manager->openCollection(module, name, 0, 0, requested, m_mode);
}

HostedGenerationHandle* HostedRun::begin(HostedCollection* collection)
{
    return static_cast<HostedGenerationHandle*>(collection->beginGeneration());
}

HostedEntryHandle* HostedRun::addText(HostedGenerationHandle* generation, const std::string& text)
{
    auto* entry =
        static_cast<HostedEntryHandle*>(generation->addText(text.c_str(), static_cast<int>(text.size()), nullptr));
    // Returns null both when the text is refused and when finishing it does not return 1.
    if (entry == nullptr || generation->finishEntry(entry, 0, nullptr) != 1)
        return nullptr;
    return entry;
}

int HostedRun::publishTexts(HostedCollection* collection, const std::vector<std::string>& texts)
{
    HostedGenerationHandle* generation = begin(collection);
    // -1 means no generation could be started, and -2 means a text was refused; any other value is
    // publish's own result.
    if (generation == nullptr)
        return -1;
    for (const std::string& text : texts) {
        HostedEntryHandle* entry = addText(generation, text);
        if (entry == nullptr)
            return -2;
        // The test has no further use for the entry handle once the entry is finished.
        m_manager->releaseEntryHandle(entry, nullptr);
    }
    const int published = generation->publish(nullptr);
    // The generation handle is released whatever publish returned.
    m_manager->releaseGenerationHandle(generation, nullptr);
    return published;
}

std::vector<std::string> HostedRun::labels(HostedCollection* collection)
{
    std::vector<std::string> result;
    const int count = collection->getPublishedCount();
    for (int i = 0; i < count; ++i) {
        auto* entry = static_cast<HostedEntryHandle*>(collection->getPublishedEntry(i));
        const char* label = entry != nullptr ? entry->getLabel(nullptr) : nullptr;
        // A missing entry or label shows as "<null>", so the list keeps one item per published
        // entry.
        result.push_back(label != nullptr ? label : "<null>");
        m_manager->releaseEntryHandle(entry, nullptr);
    }
    return result;
}
