#include "fixtures/FrameworkEnvironment.h"

namespace {

// Key names and the dialogs' texts convert through the string-converter
// service.
const bool g_framework = runFrameworkForSuite("hotkeyinput_tests");

} // namespace
