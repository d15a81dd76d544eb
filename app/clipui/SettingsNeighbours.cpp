#include "clipui/SettingsNeighbours.h"

namespace {

// Without renderers to order, the texts go back as they came, so that a
// save never loses the user's order.
String g_rendererOrder;
String g_rendererDisabled;

}

const char* loadedPluginPath(const char*)
{
    // No plug-in is loaded.
    return nullptr;
}

void MigrateLegacyActions(const char*, const char*, const char*) {}

void loadManageDialogSettings(const char*, const char*) {}
void saveManageDialogSettings(const char*, const char*) {}
void readPluginBrowserPlacement(const char*, const char*) {}
void writePluginBrowserPlacement(const char*, const char*) {}
void readAppUpdateSettings(const char*, const char*) {}
void writeAppUpdateSettings(const char*, const char*) {}
void readPluginUpdateSettings(const char*, const char*) {}
void writePluginUpdateSettings(const char*, const char*) {}
void readMigrationState(const char*, const char*) {}
void writeMigrationState(const char*, const char*) {}
void applyInstallIniUpdatePolicy() {}
void initHostMajorVersion() {}

void applyRendererSettings(const char* order, const char* disabled, int)
{
    g_rendererOrder = order;
    g_rendererDisabled = disabled;
}

String saveRendererOrder()
{
    return g_rendererOrder;
}

String saveRendererDisabled()
{
    return g_rendererDisabled;
}
