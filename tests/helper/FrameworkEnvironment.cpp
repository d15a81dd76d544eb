#include "fixtures/FrameworkEnvironment.h"

namespace {

// Paths convert through the string-converter service, as in both programs.
const bool g_framework = runFrameworkForSuite("helper_tests");

} // namespace
