#include "fixtures/FrameworkEnvironment.h"

namespace {

// Page names, the dialog's texts and the hotkey control's key names convert
// through the string-converter service; plug-in services register with the
// service manager.
const bool g_framework = runFrameworkForSuite("dialogs_tests");

} // namespace
