// A clipboard-monitor plug-in that, told of the first new entry, opens a
// history snapshot and the content of its newest item and never gives
// either back, as a careless plug-in might. It talks to the program only by
// dispatch codes and writes what it saw to "snapshot_keeper.txt" beside
// itself: "snapshot <status>;content <status>;" once it opened them, and
// "app exit;" when the program tells its components that it exits,
// "closing <count>;" when the host tells it that it closes, with what the
// kept snapshot answers for its item count then, "shut down;" when the
// loader tells it that the components shut down and "unloaded;" when the
// program unloads it at the end of its shutdown. Built with
// KEEPER_THROWS_AT_CLOSE it lets a C++ exception out of each of these
// calls, after noting it.

#include "fixtures/PluginServiceFactory.h"

#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

// 'qb01' with the common suffix of four-character codes.
constexpr GUID kClipboardMonitorType = {0x71623031, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};
constexpr GUID kHostGuid = {0xABAEECFD, 0x1B9E, 0x4C90, {0x97, 0x3E, 0x3E, 0xFE, 0x68, 0x85, 0xEC, 0xA8}};

constexpr int kHostPublishName = 1330;
constexpr int kHostOpenSnapshot = 1340;
constexpr int kSnapshotCount = 10;
constexpr int kSnapshotOpenContent = 200;
constexpr int kAnnounceNewEntry = 90;
constexpr int kHostCloses = 10;
// 'qb03' with the common suffix of four-character codes: the component
// service, told with code 30 that the program exits.
constexpr GUID kComponentServiceType = {0x71623033, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};
constexpr int kComponentAppExit = 30;

api_service* services();

void record(const std::string& text)
{
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&record), &self);
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring file(path, length);
    file = file.substr(0, file.find_last_of(L'\\') + 1) + L"snapshot_keeper.txt";
    HANDLE handle = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(handle);
}

void throwIfAsked([[maybe_unused]] const char* what)
{
#ifdef KEEPER_THROWS_AT_CLOSE
    throw std::runtime_error(what);
#endif
}

Dispatchable* g_snapshot = nullptr;
Dispatchable* g_content = nullptr;

// Published under the plug-in's requester name; hears when the host closes.
class Requester : public Dispatchable
{
public:
    virtual ~Requester() = default;
    int dispatch(int code, void*, void**, int) override
    {
        if (code != kHostCloses)
            return 0;
        const int count = dispatchCall(g_snapshot, kSnapshotCount, -1);
        record("closing " + std::to_string(count) + ";");
        throwIfAsked("snapshot keeper closing");
        return 1;
    }
};

Requester g_requester;

void keepASnapshot()
{
    koServiceFactory* factory = services() != nullptr ? services()->factoryByGuid(kHostGuid) : nullptr;
    auto* host = factory != nullptr ? static_cast<Dispatchable*>(factory->acquireInterface(1)) : nullptr;
    if (host == nullptr) {
        record("no host;");
        return;
    }
    const char* name = "Snapshot Keeper";
    const uint64_t object = reinterpret_cast<uint64_t>(static_cast<Dispatchable*>(&g_requester));
    dispatchCall(host, kHostPublishName, -1, name, object);
    int status = -1;
    g_snapshot = dispatchCall(host, kHostOpenSnapshot, static_cast<Dispatchable*>(nullptr), name, 1, &status);
    record("snapshot " + std::to_string(status) + ";");
    status = -1;
    g_content = dispatchCall(g_snapshot, kSnapshotOpenContent, static_cast<Dispatchable*>(nullptr), 0, &status);
    record("content " + std::to_string(status) + ";");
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
        if (g_snapshot == nullptr)
            keepASnapshot();
        return 1;
    }
};

class ComponentService : public Dispatchable
{
public:
    virtual ~ComponentService() = default;
    int dispatch(int code, void*, void**, int) override
    {
        if (code != kComponentAppExit)
            return 0;
        record("app exit;");
        throwIfAsked("snapshot keeper at the program's exit");
        return 1;
    }
};

class KeeperComponent : public TestPluginComponent
{
public:
    using TestPluginComponent::TestPluginComponent;
    int dispatch(int code, void* result, void** params, int count) override
    {
        if (code == COMPONENTS_SHUT_DOWN) {
            record("shut down;");
            throwIfAsked("snapshot keeper shutting down");
        }
        if (code == UNLOAD)
            record("unloaded;");
        const int answer = TestPluginComponent::dispatch(code, result, params, count);
        if (code == UNLOAD)
            throwIfAsked("snapshot keeper unloading");
        return answer;
    }
};

Monitor g_monitor;
ComponentService g_componentService;
PluginServiceFactory g_factory(kClipboardMonitorType, "Snapshot Keeper", &g_monitor);
PluginServiceFactory g_componentFactory(kComponentServiceType, "Snapshot Keeper component", &g_componentService);
KeeperComponent g_component(GUID{0x71623031, 0x6B65, 0x6570, {0}}, {&g_factory, &g_componentFactory});

api_service* services()
{
    return g_component.services();
}

}

QUIBO_TEST_PLUGIN_EXPORTS(g_component)
