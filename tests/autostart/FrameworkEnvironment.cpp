#include "fixtures/FrameworkEnvironment.h"

namespace {

// Paths and the helper's parameters convert through the string-converter
// service, as in the program.
const bool g_framework = runFrameworkForSuite("autostart_tests");

} // namespace
