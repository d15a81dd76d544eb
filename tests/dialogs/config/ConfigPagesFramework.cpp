#include "fixtures/FrameworkEnvironment.h"

namespace {

// The pages' texts and the hotkey control's key names convert through the
// string-converter service.
const bool g_framework = runFrameworkForSuite("dialogs_tests");

} // namespace
