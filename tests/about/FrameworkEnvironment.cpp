#include "fixtures/FrameworkEnvironment.h"

namespace {

// Texts convert through the string-converter service.
const bool g_framework = runFrameworkForSuite("about_tests");

} // namespace
