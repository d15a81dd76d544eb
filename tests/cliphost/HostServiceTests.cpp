#include "api/service/SvcEnum.h"
#include "api/service/ServiceType.h"
#include "cliphost/HostProbe.h"
#include "cliphost/HostTestFixture.h"
#include "cliphost/QuiboHostI.h"
#include "cliphost/QuiboHostService.h"
#include "cliphost/svc_QuiboComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr GUID kExpectedHostGuid = {0xABAEECFD, 0x1B9E, 0x4C90, {0x97, 0x3E, 0x3E, 0xFE, 0x68, 0x85, 0xEC, 0xA8}};

TEST_F(HostTest, APluginFindsTheHostByGuidAndByEnumeratingUniqueServices)
{
    Dispatchable* expected = &host();
    EXPECT_EQ(probe().findByGuid(), expected);
    EXPECT_EQ(probe().returnToFactory(), 1);
    EXPECT_EQ(probe().findByTypeCode(), expected);
    EXPECT_EQ(probe().returnToRegistry(), 1);
    EXPECT_EQ(probe().findByTypeGuid(), expected);
}

TEST_F(HostTest, TheFactoryNamesItselfTheQuiboHostApi)
{
    std::string name;
    GUID type = {};
    GUID own = {};
    ASSERT_TRUE(probe().describeFactory(name, type, own));
    EXPECT_EQ(name, "Quibo Host API");
    EXPECT_TRUE(type == serviceTypeFromFourCC(makeFourCC("uniq")));
    EXPECT_TRUE(own == kExpectedHostGuid);
}

// The factory exists from the framework start; the host object only from
// its creation in start-up to its deletion at shutdown.
TEST(HostService, TheFactoryHandsOutNothingBeforeTheHostExistsAndAfterItIsDeleted)
{
    HostProbe probe;
    ASSERT_TRUE(probe.loaded());
    EXPECT_EQ(probe.findByGuid(), nullptr);
    EXPECT_EQ(probe.findByTypeCode(), nullptr);

    auto host = std::make_unique<QuiboHostI>();
    EXPECT_EQ(QuiboHostI::current(), host.get());
    EXPECT_EQ(probe.findByGuid(), static_cast<Dispatchable*>(host.get()));
    EXPECT_EQ(probe.returnToFactory(), 1);

    host.reset();
    EXPECT_EQ(QuiboHostI::current(), nullptr);
    EXPECT_EQ(probe.findByGuid(), nullptr);
    EXPECT_EQ(probe.findByTypeGuid(), nullptr);
}

// Code 10 reaches a published object while its plug-in is still loaded:
// the host shuts down before the loader frees the libraries.
TEST(HostService, ShutdownTellsPublishedObjectsWhileThePluginIsLoaded)
{
    auto host = std::make_unique<QuiboHostI>();
    HostProbe probe;
    ASSERT_NE(probe.findByGuid(), nullptr);
    ASSERT_EQ(probe.publish("Probe", 0), HostOk);

    host->shutdown();
    EXPECT_EQ(probe.closingNotices(0), 1);
    EXPECT_EQ(probe.returnToFactory(), 1);
    probe.unload();
    host.reset();
    EXPECT_EQ(QuiboHostI::current(), nullptr);
}

// What the program asks of every plug-in's component service: codes the
// component leaves unanswered count as no answer.
TEST_F(HostTest, AComponentServiceAnswersWhatItHandlesAndDefaultsTheRest)
{
    SvcEnumT<svc_QuiboComponent> components(svc_QuiboComponent::kServiceType);
    svc_QuiboComponent* component = components.getNext();
    ASSERT_NE(component, nullptr);
    EXPECT_STREQ(component->versionText(), "1.2.3");
    EXPECT_EQ(component->isBeta(), 1);
    EXPECT_EQ(component->takesUpdateChecks(), 0);
    EXPECT_STREQ(component->updateQuery(1), "");
    EXPECT_EQ(component->component(), nullptr);
    EXPECT_EQ(components.getNext(), nullptr);
}

}
