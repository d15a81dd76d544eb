/*
 * Gives the program file path from the application's module, unless setAutostartProgramFile has
 * pointed it elsewhere.
 */
#include "autostart/AutostartProgramFile.h"

#include "api/application/api_application.h"
#include "base/SystemFolders.h"

namespace {

bool g_pointed = false;
String g_pointedPath;

}

bool autostartProgramFile(String& out)
{
    if (g_pointed) {
        out = g_pointedPath;
        // An empty pointed path reports no program file, the same as an unavailable module path.
        return !out.isEmpty();
    }
    HINSTANCE instance = KORRIN_API_APP != nullptr ? KORRIN_API_APP->instanceHandle() : nullptr;
    return getModulePath(instance, out) && !out.isEmpty();
}

void setAutostartProgramFile(const char* path)
{
    g_pointed = path != nullptr;
    g_pointedPath = path;
}
