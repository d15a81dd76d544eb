#include "cliphost/HostTestFixture.h"

#include "clipui/MainSettings.h"
#include "configsection/ConfigStore.h"
#include "datafolder/ProgramFolder.h"

void HostTest::SetUp()
{
    m_host = std::make_unique<QuiboHostI>();
    m_probe = std::make_unique<HostProbe>();
    ASSERT_TRUE(m_probe->loaded());
    g_portable = 1;
    g_baseFolder = m_probe->scratch().path().c_str();
    g_settings = MainSettings();
    setCanonicalConfigPath(settingsFile().c_str());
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
}
