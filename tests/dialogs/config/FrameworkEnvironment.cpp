#include "fixtures/FrameworkEnvironment.h"

namespace {

// Page names and the dialog's texts convert through the string-converter
// service; plug-in services register with the service manager.
const bool g_framework = runFrameworkForSuite("dialogs_tests");

} // namespace
