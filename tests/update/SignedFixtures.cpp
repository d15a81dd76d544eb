/*
 * Finds the signed test payloads beside the suite and hands tests their bytes or parsed sidecar
 * fields by name.
 */
#include "SignedFixtures.h"

#include "fixtures/ScratchFolder.h"
#include "fixtures/TestProgramFolder.h"

#include <gtest/gtest.h>

std::string signedFixturePath(const std::string& name)
{
    return testProgramFolder() + "\\signedfixtures\\" + name;
}

std::string signedFixtureBytes(const std::string& name)
{
    std::string bytes;
    // A failed read returns empty bytes, whatever the read left in them.
    if (!readTestFile(signedFixturePath(name), &bytes))
        bytes.clear();
    return bytes;
}

SignatureFields signedFixtureFields(const std::string& name)
{
    SignatureFields fields;
    // EXPECT rather than ASSERT, so an unparsable sidecar fails the test yet still returns
    // whatever fields were read.
    EXPECT_TRUE(parseSignatureFile(signedFixtureBytes(name).c_str(), fields)) << name;
    return fields;
}

std::string signedPluginPath()
{
    return testProgramFolder() + "\\testplugins\\signed_plugin.koc";
}

std::string signedPluginSidecarPath()
{
    return signedPluginPath() + ".sig";
}
