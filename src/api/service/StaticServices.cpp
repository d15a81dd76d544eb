/*
 * Keeps two process-wide lists of static modules sorted by position. Modules join a list when
 * constructed and leave when destroyed. A list's modules are started in sweeps that wait for their
 * prerequisites. Each module tracks the factories it published so that stopping it withdraws and
 * deletes them.
 */
#include "api/service/StaticServices.h"

#include "api/service/api_service.h"
#include "api/service/koServiceFactory.h"
#include "base/Assert.h"
#include "base/DebugOutput.h"

namespace {

struct StaticServiceMgr
{
    PtrList<StaticServices> user;
    PtrList<StaticServices> system;
};

// Never deleted: modules are static objects, and the last of them may leave
// its list during the static destruction at process exit.
StaticServiceMgr* g_staticServiceMgr = nullptr;

// The pointer is zero before any constructor runs, so the first module to register creates the
// lists, whatever the order of construction.
StaticServiceMgr& staticServiceMgr()
{
    if (g_staticServiceMgr == nullptr) {
        g_staticServiceMgr = new StaticServiceMgr;
        writeDebugOutput(">\n");
        writeDebugOutput(">\n");
    }
    return *g_staticServiceMgr;
}

}

PtrList<StaticServices>& staticServiceList(StaticServiceList list)
{
    StaticServiceMgr& mgr = staticServiceMgr();
    return list == StaticServiceList::System ? mgr.system : mgr.user;
}

StaticServices::StaticServices(StaticServiceList list, int position, const char* name) : m_list(list), m_position(position)
{
    PtrList<StaticServices>& modules = staticServiceList(list);
    if (list == StaticServiceList::System)
        DebugString("Registering (System) %s\n", safeCStr(name));
    else
        writeDebugOutput(">>>\n");

    // Goes past every module with a lower or equal position. Example: with positions 100, 100 and
    // 200, a new 100 goes in at index 2, ahead of 200.
    int at = 0;
    while (at < modules.getNumItems() && modules.enumItem(at)->position() <= position)
        ++at;
    modules.addItem(this, at);
}

StaticServices::~StaticServices()
{
    staticServiceList(m_list).removeFirst(this);
}

// The factory is kept even without a service manager, so stopModule still deletes it.
void StaticServices::publishFactory(koServiceFactory* factory)
{
    if (factory == nullptr)
        return;
    m_factories.addItem(factory);
    if (KO_ASSERT(KORRIN_API_SVC != NULL))
        KORRIN_API_SVC->addFactory(factory);
}

// Factories are withdrawn only while a service manager exists, but they are always deleted.
// Emptying the list lets a later start publish new ones.
void StaticServices::stopModule()
{
    for (koServiceFactory* factory : m_factories) {
        if (KORRIN_API_SVC != nullptr)
            KORRIN_API_SVC->removeFactory(factory);
        delete factory;
    }
    m_factories.removeAll();
}

int runStaticServicePass(const PtrList<StaticServices>& modules, StaticServiceList kind)
{
    PtrList<StaticServices> waiting;
    // Works on a copy, so removing started modules leaves the process-wide list untouched.
    waiting.copyFrom(&modules);
    if (waiting.getNumItems() == 0)
        return 0;

    bool startedSome = true;
    // Example: A needs B, and A comes first. The first sweep skips A and starts B, and the second
    // starts A. A sweep that starts nothing ends the loop, so modules that wait on each other stay
    // unstarted.
    while (startedSome && waiting.getNumItems() > 0) {
        startedSome = false;
        for (int i = 0; i < waiting.getNumItems();) {
            StaticServices* module = waiting.enumItem(i);
            if (module->prerequisitesMet() != 0) {
                module->startModule();
                waiting.removeAt(i);
                startedSome = true;
            } else {
                ++i;
            }
        }
    }

    // The kind only chooses the wording of the warning.
    const int left = waiting.getNumItems();
    if (left > 0) {
        if (kind == StaticServiceList::System)
            DebugString("Warning: %d system service modules not started due to missing prerequisites", left);
        else
            DebugString("Warning: %d service modules not started due to missing prerequisites", left);
    }
    return left;
}
