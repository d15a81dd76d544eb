#include "fixtures/FrameworkEnvironment.h"

namespace {

// Paths convert through the string-converter service, and the plug-ins'
// component services live in its registry.
const bool g_framework = runFrameworkForSuite("pluginupdates_tests");

} // namespace
