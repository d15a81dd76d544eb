#include "fixtures/FrameworkEnvironment.h"

namespace {

// Settings files are read through the string-converter service.
const bool g_framework = runFrameworkForSuite("welcome_tests");

} // namespace
