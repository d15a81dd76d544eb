#pragma once

#include "update/SignatureSidecar.h"

#include <string>

// The payloads signed with the test keys: the committed ones, which the
// build copies into "signedfixtures" beside the suite, and the test plug-in
// signed as it is built, in "testplugins".

// The path of a committed fixture ("payload.bin", "payload.sig").
std::string signedFixturePath(const std::string& name);
// The bytes of a committed fixture; empty when it cannot be read.
std::string signedFixtureBytes(const std::string& name);
// The sidecar of a committed fixture, parsed (the test fails when it does
// not parse).
SignatureFields signedFixtureFields(const std::string& name);

// The signed test plug-in and its sidecar, as the build wrote them.
std::string signedPluginPath();
std::string signedPluginSidecarPath();
