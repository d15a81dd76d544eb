// The test plug-in "facet_monitor.koc" (see FacetMonitorCodes.h). It links
// nothing of the program: every call is a dispatch.

#include "cliphost/FacetMonitorCodes.h"
#include "fixtures/PluginServiceFactory.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr GUID kHostGuid = {0xABAEECFD, 0x1B9E, 0x4C90, {0x97, 0x3E, 0x3E, 0xFE, 0x68, 0x85, 0xEC, 0xA8}};
// 'qb01' and 'qfmc' with the common suffix of four-character codes.
constexpr GUID kClipboardMonitorType = {0x71623031, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};
constexpr GUID kControlType = {kFacetMonitorControlType, 0xE2A5, 0x7845, {0x9D, 0x03, 0x35, 0xB8, 0xD0, 0xC1, 0xBA, 0xC7}};

// Declared ahead for host(); defined after g_component, whose service manager it returns.
api_service* services();

struct Format
{
    std::string name;
    std::string bytes;
};

// What the next announcement does: the formats to add, whether to add them on a worker thread, how
// many finish calls to make and the key every call passes.
struct Plan
{
    std::vector<Format> formats;
    bool onWorker = false;
    int finishes = 0;
    int key = 0;
};

Plan g_plan;
// The last announcement's host calls, one code=answer pair each, separated by spaces.
std::string g_results;
int g_announcements = 0;
// The id of the thread on which formats were last added, so a worker thread can be told apart.
DWORD g_addThread = 0;

Dispatchable* host()
{
    // Looks the host up by GUID and acquires its interface on every call. Returns null when there
    // is no service manager or no factory.
    koServiceFactory* factory = services() != nullptr ? services()->factoryByGuid(kHostGuid) : nullptr;
    return factory != nullptr ? static_cast<Dispatchable*>(factory->acquireInterface(0)) : nullptr;
}

void note(int code, int answer)
{
    if (!g_results.empty())
        g_results += " ";
    g_results += std::to_string(code) + "=" + std::to_string(answer);
}

void addFormats()
{
    g_addThread = GetCurrentThreadId();
    Dispatchable* target = host();
    for (const Format& format : g_plan.formats) {
        int key = g_plan.key;
        const void* data = format.bytes.data();
        int length = static_cast<int>(format.bytes.size());
        // Stays -2 if the host writes no answer.
        int answer = -2;
        // A name "#n" adds the format by numeric id with code 1040; "#13", for example, gives id
        // 13. Any other name is added by name with code 530.
        if (!format.name.empty() && format.name[0] == '#') {
            int id = std::atoi(format.name.c_str() + 1);
            void* params[] = {&key, &id, &data, &length};
            target->dispatch(1040, &answer, params, 4);
            note(1040, answer);
        } else {
            const char* name = format.name.c_str();
            void* params[] = {&key, &name, &data, &length};
            target->dispatch(530, &answer, params, 4);
            note(530, answer);
        }
    }
}

DWORD WINAPI addOnWorker(void*)
{
    addFormats();
    return 0;
}

void onAnnouncement()
{
    ++g_announcements;
    // Results start over with each announcement, while the announcement count keeps growing.
    g_results.clear();
    if (host() == nullptr)
        return;
    if (!g_plan.onWorker) {
        addFormats();
    } else if (HANDLE thread = CreateThread(nullptr, 0, addOnWorker, nullptr, 0, nullptr)) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    // Code 540 is called g_plan.finishes times, each time with the plan's key and flag 0.
    for (int i = 0; i < g_plan.finishes; ++i) {
        int key = g_plan.key;
        int flag = 0;
        int answer = -2;
        void* params[] = {&key, &flag};
        host()->dispatch(540, &answer, params, 2);
        note(540, answer);
    }
}

// Splits the text into lines "name=bytes" at the first '='. Lines without '=' are skipped, and the
// bytes may contain more '='. For example, "text=a=b" gives the name text and the bytes a=b.
std::vector<Format> parseFormats(const char* text)
{
    std::vector<Format> formats;
    std::string all = text != nullptr ? text : "";
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string line = all.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            formats.push_back({line.substr(0, equals), line.substr(equals + 1)});
        start = end + 1;
    }
    return formats;
}

class FacetMonitor : public Dispatchable
{
public:
    virtual ~FacetMonitor() = default;
    int dispatch(int code, void* result, void**, int) override
    {
        // Only code 90, the announcement, is answered, and always with 1.
        if (code != 90)
            return 0;
        onAnnouncement();
        dispatchResult(result, 1);
        return 1;
    }
};

class Control : public Dispatchable
{
public:
    virtual ~Control() = default;
    int dispatch(int code, void* result, void** params, int) override
    {
        switch (code) {
        // The parameters are, in order: the format text, nonzero for the worker thread, the finish
        // count and the key.
        case FACET_MONITOR_PLAN:
            g_plan.formats = parseFormats(dispatchParam<const char*>(params, 0));
            g_plan.onWorker = dispatchParam<int>(params, 1) != 0;
            g_plan.finishes = dispatchParam<int>(params, 2);
            g_plan.key = dispatchParam<int>(params, 3);
            return 1;
        case FACET_MONITOR_RESULTS:
            // The pointer stays valid only until the next announcement rewrites g_results.
            dispatchResult(result, g_results.c_str());
            return 1;
        case FACET_MONITOR_ANNOUNCEMENTS:
            dispatchResult(result, g_announcements);
            return 1;
        case FACET_MONITOR_ADD_THREAD:
            dispatchResult(result, static_cast<int>(g_addThread));
            return 1;
        default:
            return 0;
        }
    }
};

FacetMonitor g_monitor;
Control g_control;
PluginServiceFactory g_monitorFactory(kClipboardMonitorType, "Facet Test Monitor", &g_monitor);
PluginServiceFactory g_controlFactory(kControlType, "Facet Test Monitor Control", &g_control);
// The component lists both factories.
TestPluginComponent g_component(GUID{kFacetMonitorControlType, 0x7465, 0x7374, {0}}, {&g_monitorFactory, &g_controlFactory});

api_service* services()
{
    return g_component.services();
}

}

QUIBO_TEST_PLUGIN_EXPORTS(g_component)
