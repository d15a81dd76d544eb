/*
 * Sets up and tears down the shared host test. SetUp replaces the application's quit and restart
 * requests with counters, makes the host before it loads the probe plug-in, and points the
 * portable base folder and the settings path into the probe's scratch folder. TearDown undoes
 * these steps in reverse and resets each global, so the next test starts from defaults.
 */
#include "cliphost/HostTestFixture.h"

#include "cliphost/services/AppCodes.h"
#include "clipui/MainSettings.h"
#include "configsection/ConfigStore.h"
#include "datafolder/ProgramFolder.h"

namespace {

int g_shutdownRequests = 0;
int g_restartRequests = 0;

void countShutdownRequest()
{
    ++g_shutdownRequests;
}

bool countRestartRequest()
{
    ++g_restartRequests;
    return true;
}

}

int HostTest::shutdownRequests()
{
    return g_shutdownRequests;
}

int HostTest::restartRequests()
{
    return g_restartRequests;
}

void HostTest::SetUp()
{
    // The counters are file-level statics that outlive one test, so they are zeroed before the
    // probe can raise a request.
    g_shutdownRequests = g_restartRequests = 0;
    ApplicationRequests counted;
    counted.requestShutdown = countShutdownRequest;
    counted.restart = countRestartRequest;
    setApplicationRequests(&counted);
    m_host = std::make_unique<QuiboHostI>();
    m_probe = std::make_unique<HostProbe>();
    ASSERT_TRUE(m_probe->loaded());
    g_portable = 1;
    g_baseFolder = m_probe->scratch().path().c_str();
    g_settings = MainSettings();
    setCanonicalConfigPath(settingsFile().c_str());
    // The probe must have found this host object by GUID, or its later calls would reach a
    // different host.
    ASSERT_EQ(m_probe->findByGuid(), static_cast<Dispatchable*>(m_host.get()));
}

void HostTest::TearDown()
{
    // As the program ends: the host shuts down while the plug-in is loaded
    // and is deleted after its library was freed.
    if (m_probe)
        m_probe->returnToFactory();
    if (m_host)
        m_host->shutdown();
    m_probe.reset();
    m_host.reset();
    setCanonicalConfigPath(nullptr);
    g_settings = MainSettings();
    g_baseFolder = nullptr;
    g_portable = 0;
    setApplicationRequests(nullptr);
}
