#include "fixtures/FrameworkEnvironment.h"

namespace {

// Paths and INI texts convert through the string-converter service, and
// configuration pages are services of its registry.
const bool g_framework = runFrameworkForSuite("clipui_tests");

} // namespace
