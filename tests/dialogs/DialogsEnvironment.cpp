#include "fixtures/FrameworkEnvironment.h"

namespace {

// Texts of the dialogs, page names, the hotkey control's key names and the
// settings convert through the string-converter service; plug-in pages and
// the capture's plug-in monitors are services of its registry.
const bool g_framework = runFrameworkForSuite("dialogs_tests");

} // namespace
