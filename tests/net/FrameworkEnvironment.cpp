#include "fixtures/FrameworkEnvironment.h"

namespace {

// Output file paths convert through the string-converter service, and the
// URL passes the framework's name redirectors, as in the program.
const bool g_framework = runFrameworkForSuite("net_tests");

} // namespace
