/*
 * Implements the HostedTest helpers, each a thin wrapper that sends one host code or object code
 * through the probe plug-in and returns the host's answer unchanged. SetUp installs a storage mode
 * provider that reads the static liveMode, so tests change the program's mode by assigning it.
 * TearDown removes the provider once the host is gone. Higher helpers combine the wrappers:
 * addFinishedText adds and finishes, publishTexts builds and publishes a whole generation and
 * releases every handle it made, and publishedLabels reads each label through a handle it then
 * releases.
 */
#include "cliphost/hosted/HostedFixture.h"

#include "cliphost/hosted/HostedFolderNames.h"
#include "cliphost/hosted/HostedFolderSweep.h"
#include "entries/storage/StorageProviders.h"

#include <algorithm>

// Read by the provider lambda on each call, which captures nothing; SetUp resets it for every
// test.
int HostedTest::liveMode = 0;

void HostedTest::SetUp()
{
    HostTest::SetUp();
    liveMode = 0;
    setStorageModeProvider([] { return liveMode; });
}

void HostedTest::TearDown()
{
    // The host, and the session-only entries whose files it holds open, go
    // before the probe's scratch folder is removed with the probe.
    if (m_probe)
        m_probe->returnToFactory();
    if (m_host)
        m_host->shutdown();
    m_host.reset();
    HostTest::TearDown();
    setStorageModeProvider(nullptr);
}

std::string HostedTest::pluginData() const
{
    // The trailing backslash lets callers append names directly, as the tests do with "other".
    return m_probe->scratch().file("PluginsData") + "\\";
}

std::string HostedTest::collectionFolder(const char* name, const char* module) const
{
    return hostedCollectionPath(pluginData(), module, name);
}

void* HostedTest::open(const char* name, int mode, int maxEntries, uint32_t maxBytes, const char* module)
{
    // The host code takes maxEntries, maxBytes and mode in that order, unlike open's own
    // parameters, which start with mode.
    return probe().host(QuiboHost::HOSTED_OPEN_COLLECTION, static_cast<void*>(nullptr), module, name, maxEntries,
                        maxBytes, mode);
}

void* HostedTest::begin(void* collection)
{
    return probe().object(collection, QuiboHostedEntryCollection::BEGIN_GENERATION, static_cast<void*>(nullptr));
}

void* HostedTest::addText(void* generation, const std::string& text, const char* key)
{
    // The length is passed explicitly, so an entry's size comes from the string rather than from a
    // terminating NUL.
    return probe().object(generation, QuiboHostedEntryGeneration::ADD_TEXT, static_cast<void*>(nullptr),
                          text.c_str(), static_cast<int>(text.size()), key);
}

int HostedTest::finish(void* generation, void* entry, const char* key, int flag)
{
    return probe().object(generation, QuiboHostedEntryGeneration::FINISH_ENTRY, -1, entry, flag, key);
}

void* HostedTest::addFinishedText(void* generation, const std::string& text)
{
    void* entry = addText(generation, text);
    // EXPECT rather than ASSERT, so a refused entry is reported and null is still handed back to
    // the caller.
    EXPECT_NE(entry, nullptr) << text;
    EXPECT_EQ(finish(generation, entry), 1) << text;
    return entry;
}

int HostedTest::publish(void* generation, const char* key)
{
    return probe().object(generation, QuiboHostedEntryGeneration::PUBLISH, -1, key);
}

int HostedTest::publishIncomplete(void* generation, int expected, const char* key)
{
    return probe().object(generation, QuiboHostedEntryGeneration::PUBLISH_INCOMPLETE, -1, expected, key);
}

void HostedTest::publishTexts(void* collection, const std::vector<std::string>& texts)
{
    void* generation = begin(collection);
    // A failed ASSERT here returns from this helper only, and the calling test goes on.
    ASSERT_NE(generation, nullptr);
    // Each entry handle is released at once; the entries themselves stay in the generation.
    for (const std::string& text : texts)
        releaseEntry(addFinishedText(generation, text));
    ASSERT_EQ(publish(generation), 1);
    // Releasing the generation after publishing means no handle made here outlives the call; tests
    // take fresh entry handles with publishedEntry.
    releaseGeneration(generation);
}

int HostedTest::publishedCount(void* collection)
{
    return probe().object(collection, QuiboHostedEntryCollection::GET_PUBLISHED_COUNT, -1);
}

void* HostedTest::publishedEntry(void* collection, int index)
{
    return probe().object(collection, QuiboHostedEntryCollection::GET_PUBLISHED_ENTRY, static_cast<void*>(nullptr),
                          index);
}

std::vector<std::string> HostedTest::publishedLabels(void* collection)
{
    std::vector<std::string> labels;
    // The count is read once, and entries are then fetched by index 0 to count - 1.
    const int count = publishedCount(collection);
    for (int i = 0; i < count; ++i) {
        void* entry = publishedEntry(collection, i);
        labels.push_back(entryText(entry, QuiboClipboardEntry::GET_LABEL));
        releaseEntry(entry);
    }
    return labels;
}

std::string HostedTest::entryText(void* entry, int code, const char* key)
{
    const char* text = probe().object(entry, code, static_cast<const char*>(nullptr), key);
    // A null answer maps to "<null>", which keeps the string construction defined and lets tests
    // compare refusals as text.
    return text != nullptr ? text : "<null>";
}

int HostedTest::entryInt(void* entry, int code, const char* key)
{
    return probe().object(entry, code, -99, key);
}

void HostedTest::releaseEntry(void* entry, const char* key)
{
    probe().host(QuiboHost::HOSTED_RELEASE_ENTRY, 0, entry, key);
}

void HostedTest::releaseGeneration(void* generation, const char* key)
{
    probe().host(QuiboHost::HOSTED_RELEASE_GENERATION, 0, generation, key);
}

std::vector<std::string> sortedFolderNames(const std::string& folder, bool files)
{
    // Sorted so tests can compare listings and take the first name regardless of the order in
    // which the folder is listed.
    std::vector<std::string> names = listFolder(folder, files);
    std::sort(names.begin(), names.end());
    return names;
}
