#include "fixtures/FrameworkEnvironment.h"

namespace {

// Texts of the dialog, paths and the page's messages convert through the
// string-converter service; the inventory lists the component services of
// its registry.
const bool g_framework = runFrameworkForSuite("pluginbrowser_tests");

} // namespace
