/*
 * Implements SnapshotTest: SetUp points the storage providers at file-level state, installs the
 * diagnostics, creates the monitor, makes it the global one and publishes the requester. Entries
 * are built, given formats read from formatData through a FormatTable, and inserted at the top of
 * the history. The open, release and query helpers go through the probe plug-in's host and object
 * calls. TearDown shuts the host down before destroying the monitor, counting assertions while it
 * goes.
 */
#include "cliphost/SnapshotFixture.h"

#include "base/MemBlock.h"
#include "clipmon/ClipboardMonitor.h"
#include "clipui/ProgramObjects.h"
#include "entries/classes/ClipboardBitmapEntry.h"
#include "entries/classes/ClipboardFileListEntry.h"
#include "entries/classes/GenericClipboardEntry.h"
#include "entries/facets/FacetUpdate.h"
#include "entries/storage/StorageProviders.h"
#include "fixtures/CapturedAssertions.h"

#include <map>

namespace {

// Read by the providers SetUp installs, which capture nothing, so changes made by
// usePermanentStorage and useStorageMode reach them.
int g_storageMode = StorageMode::Memory;
std::string g_storageRoot;

// The formats of a made-up clipboard.
class FormatTable : public FacetDataSource
{
public:
    explicit FormatTable(const std::vector<std::pair<std::string, std::string>>& data)
    {
        // A name listed twice keeps its last bytes.
        for (const auto& [name, bytes] : data)
            m_data[name] = bytes;
    }
    // A name missing from the table reports false, which leaves that format recorded by name only.
    bool readFormat(const char* name, MemBlock& out) override
    {
        const auto found = m_data.find(name);
        if (found == m_data.end())
            return false;
        out = MemBlock(static_cast<int>(found->second.size()), found->second.data());
        return true;
    }

private:
    std::map<std::string, std::string> m_data;
};

}

std::string textOrNull(const char* text)
{
    return text != nullptr ? text : "<null>";
}

// Memory mode is reset here because the global outlives each test; the root ends in a backslash,
// and CreateDirectoryA's result is not checked.
void SnapshotTest::SetUp()
{
    HostTest::SetUp();
    if (HasFatalFailure())
        return;
    g_storageMode = StorageMode::Memory;
    g_storageRoot = probe().scratch().file("History") + "\\";
    CreateDirectoryA(g_storageRoot.c_str(), nullptr);
    setStorageModeProvider([] { return g_storageMode; });
    setStorageRootProvider([]() -> const char* { return g_storageRoot.c_str(); });
    setPayloadDiagnostics(&m_diagnostics);
    m_monitor = std::make_unique<ClipboardMonitor>();
    g_clipboardMonitor = m_monitor.get();
    // Every openSnapshot call in the tests relies on this published name.
    ASSERT_EQ(probe().publish(kRequester, 0), HostOk);
}

// The host goes first, then the monitor; assertions raised while the monitor is destroyed are
// counted, so a snapshot left open fails the test.
void SnapshotTest::TearDown()
{
    HostTest::TearDown();
    {
        CapturedAssertions assertions;
        m_monitor.reset();
        EXPECT_EQ(assertions.count(), 0) << "a snapshot was still open when the history monitor went";
    }
    g_clipboardMonitor = nullptr;
    setPayloadDiagnostics(nullptr);
    setStorageModeProvider(nullptr);
    setStorageRootProvider(nullptr);
}

void SnapshotTest::usePermanentStorage()
{
    g_storageMode = StorageMode::Permanent;
}

void SnapshotTest::useStorageMode(int mode)
{
    g_storageMode = mode;
}

std::string SnapshotTest::historyRoot() const
{
    return g_storageRoot;
}

// Formats are captured only when some are given, so file lists and generic payloads never get any;
// position 0 puts the new entry at the top.
ClipboardEntry* SnapshotTest::insert(ClipboardEntry* entry, const std::vector<std::string>& formats, int main)
{
    if (!formats.empty()) {
        std::vector<String> names;
        for (const std::string& format : formats)
            names.emplace_back(format.c_str());
        FormatTable table(formatData);
        entry->captureFacets(names, main, kCaptureFacetsNew, table);
    }
    return m_monitor->insertEntryOwned(entry, 0, true);
}

ClipboardEntry* SnapshotTest::addText(const std::string& text, const std::vector<std::string>& formats, int main)
{
    return insert(new ClipboardEntry(text.c_str()), formats, main);
}

ClipboardEntry* SnapshotTest::addBitmap(int width, int height, const std::vector<uint32_t>& pixels,
                                        const std::vector<std::string>& formats, int main)
{
    return insert(new PersistedClipboardBitmapEntry(width, height, pixels.data()), formats, main);
}

ClipboardEntry* SnapshotTest::addFileList(const std::string& joinedNames)
{
    auto* entry = new ClipboardFileListEntry();
    entry->restoreFromPersistString(joinedNames.c_str());
    return insert(entry, {}, 0);
}

ClipboardEntry* SnapshotTest::addGeneric(const std::string& format, const std::string& bytes)
{
    return insert(new PersistedGenericClipboardEntry(format.c_str(), bytes.data(), static_cast<int>(bytes.size())), {},
                  0);
}

void* SnapshotTest::openSnapshot(int* status, const char* name, int kind)
{
    return probe().host<void*>(QuiboHost::SNAPSHOT_OPEN, nullptr, name, kind, status);
}

void SnapshotTest::releaseSnapshot(void* snapshot)
{
    // The host reads the address of the pointer, not the pointer itself.
    void* params[] = {&snapshot};
    probe().call(QuiboHost::SNAPSHOT_RELEASE, nullptr, params, 1);
}

void SnapshotTest::releaseContent(void* accessor)
{
    void* params[] = {&accessor};
    probe().call(QuiboHost::CONTENT_ACCESS_RELEASE, nullptr, params, 1);
}

void* SnapshotTest::openContent(void* snapshot, int i, int* status)
{
    return probe().object<void*>(snapshot, QuiboHistorySnapshot::OPEN_CONTENT, nullptr, i, status);
}

void* SnapshotTest::openFacetContent(void* snapshot, int i, int j, int* status)
{
    return probe().object<void*>(snapshot, QuiboHistorySnapshot::OPEN_FACET_CONTENT, nullptr, i, j, status);
}

std::string SnapshotTest::textOf(void* object, int code)
{
    return textOrNull(probe().object<const char*>(object, code, nullptr));
}

std::string SnapshotTest::textOf(void* object, int code, int i)
{
    return textOrNull(probe().object<const char*>(object, code, nullptr, i));
}

std::string SnapshotTest::textOf(void* object, int code, int i, int j)
{
    return textOrNull(probe().object<const char*>(object, code, nullptr, i, j));
}
