/*
 * Asks the service manager for the factory at the current position on every call. The position
 * moves past rejected and empty factories too, so each factory is tried at most once per walk.
 */
#include "api/service/SvcEnum.h"

#include "api/service/api_service.h"
#include "api/service/koServiceFactory.h"
#include "base/Assert.h"

int SvcEnum::testService(void*)
{
    return 1;
}

void* SvcEnum::getNext(int lock)
{
    if (KORRIN_API_SVC == nullptr)
        return nullptr;

    for (;;) {
        koServiceFactory* factory = KORRIN_API_SVC->factoryOfTypeAt(m_type, m_position);
        ++m_position;
        if (factory == nullptr) {
            m_current = nullptr;
            return nullptr;
        }
        m_current = factory;

        // The interface is asked for unlocked.
        void* s = factory->acquireInterface(0);
        // A factory that cannot hand out an unlocked interface locked it anyway.
        if (s != nullptr && factory->allowsUnlockedAcquire() == 0)
            KORRIN_API_SVC->dropLockRecord(s);
        // A factory that gives no interface is skipped. The position has already moved past it.
        if (!KO_ASSERT(s != NULL))
            continue;

        if (testService(s) == 0) {
            // A rejected interface goes straight back to its factory.
            factory->returnInterface(s);
            continue;
        }
        if (lock != 0)
            KORRIN_API_SVC->recordLock(factory, s);
        return s;
    }
}

int SvcEnum::release(void* iface)
{
    // Without a service manager nothing can be handed back, and the call answers 0.
    if (KORRIN_API_SVC == nullptr)
        return 0;
    return KORRIN_API_SVC->releaseLocked(iface);
}

void SvcEnum::reset()
{
    // Starts the walk again from the first factory of the type.
    m_position = 0;
    m_current = nullptr;
}
