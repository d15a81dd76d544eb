#include "fixtures/FrameworkEnvironment.h"

namespace {

// Settings files are read through the string-converter service.
const bool g_framework = runFrameworkForSuite("notices_tests");

} // namespace
