#include "fixtures/FrameworkEnvironment.h"

namespace {

// Paths and INI texts convert through the string-converter service.
const bool g_framework = runFrameworkForSuite("bundle_tests");

} // namespace
