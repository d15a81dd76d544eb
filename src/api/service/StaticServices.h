#pragma once

#include "base/PtrList.h"

class koServiceFactory;

// A static service module: an object created by static initialisation that
// joins one of two process-wide lists and publishes its service factories
// when the framework starts it.
//
// The order of a list is fixed by the modules' positions below, not by the
// order in which their constructors run: C++ leaves that order open between
// files, and the linker picks it. A module alone in a file of a static
// library is also linked only when something else in that file is
// referenced, so define a module beside code that the program surely calls
// (the framework's own modules live beside startFrameworkApis).
enum class StaticServiceList
{
    System,
    User,
};

// Positions in the lists; modules with equal positions keep their
// construction order.
inline constexpr int kKernelServicesModulePosition = 100;
inline constexpr int kHostApiModulePosition = 100;
inline constexpr int kStringConverterModulePosition = 200;

class StaticServices
{
public:
    // name appears in the registration line of a system module.
    StaticServices(StaticServiceList list, int position, const char* name);

    virtual void startModule() = 0;
    // Unregisters and deletes every published factory, in publication order.
    virtual void stopModule();
    virtual int prerequisitesMet() { return 1; }
    // Leaves its list: a destroyed module must never be started.
    virtual ~StaticServices();

    StaticServices(const StaticServices&) = delete;
    StaticServices& operator=(const StaticServices&) = delete;

    int position() const { return m_position; }
    int publishedCount() const { return m_factories.getNumItems(); }

protected:
    // Registers the factory with the service manager and keeps it for
    // stopModule, which deletes it; null is ignored.
    void publishFactory(koServiceFactory* factory);

private:
    StaticServiceList m_list;
    int m_position;
    PtrList<koServiceFactory> m_factories;
};

// The two process-wide module lists. They are created on first use and kept
// to process exit, so that a second start of the framework in the same
// process finds its modules again.
PtrList<StaticServices>& staticServiceList(StaticServiceList list);

// Starts the modules of a list whose prerequisites are met, sweeping the list
// again while a sweep started something; reports and returns the number of
// modules left unstarted.
int runStaticServicePass(const PtrList<StaticServices>& modules, StaticServiceList kind);
