#include "fixtures/FrameworkEnvironment.h"

namespace {

// The host's service is published by the user pass of the framework start,
// and the plug-ins find it in the framework's registry.
const bool g_framework = runFrameworkForSuite("cliphost_tests");

}
