#include "fixtures/FrameworkEnvironment.h"

namespace {

// Format names convert through the string-converter service.
const bool g_framework = runFrameworkForSuite("clipboard_tests");

} // namespace
