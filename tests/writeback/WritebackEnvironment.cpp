#include "fixtures/FrameworkEnvironment.h"

namespace {

// Format names convert through the string-converter service and the monitor
// runs timers, as in the program.
const bool g_framework = runFrameworkForSuite("writeback_tests");

}
