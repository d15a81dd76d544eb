#include "fixtures/FrameworkEnvironment.h"

namespace {

// Texts convert through the string-converter service, as in the program.
const bool g_framework = runFrameworkForSuite("canvas_tests");

} // namespace
