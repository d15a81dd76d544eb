// A clipboard-monitor plug-in that keeps a persistent collection of hosted
// entries. Told of the first new entry of a run, it opens its collection
// "Reading list" and writes what the collection published before to
// "hosted_publisher.txt" beside itself: "published <count>:<label>|<label>;".
// When nothing was published it builds a generation of two texts with
// titles and publishes it: "publish <answer>;". It talks to the program only
// by dispatch codes.

#include "fixtures/PluginServiceFactory.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace {

// 'qb01' with the common suffix of four-character codes.
constexpr GUID kClipboardMonitorType = {0x71623031, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};
constexpr GUID kHostGuid = {0xABAEECFD, 0x1B9E, 0x4C90, {0x97, 0x3E, 0x3E, 0xFE, 0x68, 0x85, 0xEC, 0xA8}};

constexpr int kAnnounceNewEntry = 90;
constexpr int kHostOpenCollection = 1390;
constexpr int kHostReleaseEntry = 1400;
constexpr int kHostReleaseGeneration = 1410;
constexpr int kCollectionBegin = 10;
constexpr int kCollectionCount = 20;
constexpr int kCollectionEntry = 30;
constexpr int kGenerationAddText = 10;
constexpr int kGenerationSetInfo = 60;
constexpr int kGenerationFinish = 70;
constexpr int kGenerationPublish = 90;
constexpr int kEntryLabel = 20;

// The plug-in's module name: the name of its data folder.
constexpr const char* kModule = "hosted_publisher";

api_service* services();

void record(const std::string& text)
{
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&record), &self);
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring file(path, length);
    file = file.substr(0, file.find_last_of(L'\\') + 1) + L"hosted_publisher.txt";
    HANDLE handle = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(handle);
}

bool g_done = false;

void addEntry(Dispatchable* host, Dispatchable* generation, const std::string& text, const char* title)
{
    auto* entry = dispatchCall(generation, kGenerationAddText, static_cast<Dispatchable*>(nullptr), text.c_str(),
                               static_cast<int>(text.size()), kModule);
    dispatchCall(generation, kGenerationSetInfo, 0, entry, 1700000000u, title, kModule);
    dispatchCall(generation, kGenerationFinish, 0, entry, 0, kModule);
    dispatchCall(host, kHostReleaseEntry, 0, entry, kModule);
}

void useTheCollection()
{
    koServiceFactory* factory = services() != nullptr ? services()->factoryByGuid(kHostGuid) : nullptr;
    auto* host = factory != nullptr ? static_cast<Dispatchable*>(factory->acquireInterface(1)) : nullptr;
    if (host == nullptr) {
        record("no host;");
        return;
    }
    auto* collection = dispatchCall(host, kHostOpenCollection, static_cast<Dispatchable*>(nullptr), kModule,
                                    "Reading list", 0, 0u, 0);
    const int count = dispatchCall(collection, kCollectionCount, -1);
    std::string seen = "published " + std::to_string(count) + ":";
    for (int i = 0; i < count; ++i) {
        auto* entry = dispatchCall(collection, kCollectionEntry, static_cast<Dispatchable*>(nullptr), i);
        const char* label = dispatchCall(entry, kEntryLabel, static_cast<const char*>(nullptr), kModule);
        seen += (i > 0 ? "|" : "") + std::string(label != nullptr ? label : "<null>");
        dispatchCall(host, kHostReleaseEntry, 0, entry, kModule);
    }
    record(seen + ";");
    if (count == 0) {
        auto* generation = dispatchCall(collection, kCollectionBegin, static_cast<Dispatchable*>(nullptr));
        addEntry(host, generation, "alpha link", "First page");
        addEntry(host, generation, "beta link", "Second page");
        record("publish " + std::to_string(dispatchCall(generation, kGenerationPublish, -1, kModule)) + ";");
        dispatchCall(host, kHostReleaseGeneration, 0, generation, kModule);
    }
    services()->releaseLocked(host);
}

class Monitor : public Dispatchable
{
public:
    virtual ~Monitor() = default;
    int dispatch(int code, void*, void**, int) override
    {
        // Every other code is left unanswered, so no capture is declined.
        if (code != kAnnounceNewEntry)
            return 0;
        if (!g_done) {
            g_done = true;
            useTheCollection();
        }
        return 1;
    }
};

Monitor g_monitor;
PluginServiceFactory g_factory(kClipboardMonitorType, "Hosted Publisher", &g_monitor);
TestPluginComponent g_component(GUID{0x71623031, 0x6870, 0x7562, {1}}, {&g_factory});

api_service* services()
{
    return g_component.services();
}

}

QUIBO_TEST_PLUGIN_EXPORTS(g_component)
