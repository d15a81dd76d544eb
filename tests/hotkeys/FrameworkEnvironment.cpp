#include "fixtures/FrameworkEnvironment.h"

namespace {

// INI texts convert through the string-converter service.
const bool g_framework = runFrameworkForSuite("hotkeys_tests");

} // namespace
