#include "fixtures/FrameworkEnvironment.h"

namespace {

// Paths convert through the string-converter service.
const bool g_framework = runFrameworkForSuite("update_tests");

} // namespace
