#include "fixtures/FrameworkEnvironment.h"

namespace {

// Menu texts reach the wide drawing functions through the string-converter
// service.
const bool g_framework = runFrameworkForSuite("wnd_tests");

} // namespace
