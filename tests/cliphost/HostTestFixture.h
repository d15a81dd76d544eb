#pragma once

#include "cliphost/HostProbe.h"
#include "cliphost/QuiboHostI.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The host object made as start-up makes it, on this thread, which becomes
// the owner of the plug-in API; then the probe plug-in, loaded after it,
// holding the host it found by GUID. The program runs portable in the
// probe's scratch folder, with the settings file "quibo.ini" there. A
// plug-in's request to quit or restart is counted, never carried out: the
// test program neither ends nor starts itself again.
class HostTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string settingsFile() const { return m_probe->scratch().file("quibo.ini"); }
    HostProbe& probe() { return *m_probe; }
    QuiboHostI& host() { return *m_host; }
    static int shutdownRequests();
    static int restartRequests();

    std::unique_ptr<QuiboHostI> m_host;
    std::unique_ptr<HostProbe> m_probe;
};
