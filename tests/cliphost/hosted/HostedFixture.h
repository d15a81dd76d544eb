#pragma once

#include "cliphost/HostTestFixture.h"
#include "cliphost/hosted/QuiboHostedEntryInterfaces.h"

#include <cstdint>
#include <string>
#include <vector>

// The host and the probe plug-in as HostTest has them; the plug-in reaches
// its hosted entries through host codes 1390 to 1410 and the codes of the
// objects the host hands it. The program runs portable in the probe's
// scratch folder, so the plug-in data root is its "PluginsData\" folder;
// the program's storage mode is liveMode (0 unless a test sets it).
class HostedTest : public HostTest
{
protected:
    static constexpr const char* kModule = "probe";
    static constexpr const char* kNoKey = nullptr;

    void SetUp() override;
    void TearDown() override;

    // Start-up's sweep and root, as the program calls them after ClipboardUI.
    void startHostedEntries() { host().startHostedEntries(); }
    std::string pluginData() const;
    // The collection folder of the module's collection, with its backslash.
    std::string collectionFolder(const char* name, const char* module = kModule) const;

    // Code 1390 through the plug-in.
    void* open(const char* name, int mode = 0, int maxEntries = 0, uint32_t maxBytes = 0,
               const char* module = kModule);
    void* begin(void* collection);
    // Code 10 of a generation with the text's length; null when refused.
    void* addText(void* generation, const std::string& text, const char* key = kNoKey);
    int finish(void* generation, void* entry, const char* key = kNoKey, int flag = 0);
    // A finished text entry; fails the test when it is refused.
    void* addFinishedText(void* generation, const std::string& text);
    int publish(void* generation, const char* key = kNoKey);
    int publishIncomplete(void* generation, int expected, const char* key = kNoKey);
    // A generation of the texts, published whole.
    void publishTexts(void* collection, const std::vector<std::string>& texts);

    int publishedCount(void* collection);
    void* publishedEntry(void* collection, int index);
    // The labels of every published entry, each read through a new handle
    // that is released again.
    std::vector<std::string> publishedLabels(void* collection);
    // An entry's text result of a code; "<null>" for null.
    std::string entryText(void* entry, int code, const char* key = kNoKey);
    int entryInt(void* entry, int code, const char* key = kNoKey);
    void releaseEntry(void* entry, const char* key = kNoKey);
    void releaseGeneration(void* generation, const char* key = kNoKey);

    static int liveMode;
};

// The names of a folder's subfolders (or files), sorted.
std::vector<std::string> sortedFolderNames(const std::string& folder, bool files = false);
