/*
 * Builds the main window's title and caches it, rebuilding it only when the portable flag or the
 * base folder differs from the values it was last built from.
 */
#include "clipui/MainWindowTitle.h"

#include "base/string/String.h"
#include "base/string/StringFunctions.h"
#include "datafolder/ProgramFolder.h"

namespace {

struct TitleCache
{
    bool computed = false;
    int portable = 0;
    String baseFolder;
    String title;
};

TitleCache g_title;

}

const char* getMainWindowTitle()
{
    // On the first call computed is false, so the title is built at least once.
    if (!g_title.computed || g_title.portable != g_portable ||
        !strEqual(g_title.baseFolder.getValueSafe(), g_baseFolder.getValueSafe())) {
        g_title.computed = true;
        g_title.portable = g_portable;
        g_title.baseFolder = g_baseFolder.getValueSafe();
        g_title.title = g_portable ? StringPrintf("QUIBO_MAIN [P:%s]", g_baseFolder.getValueSafe()) : String("QUIBO_MAIN");
    }
    return g_title.title.getValue();
}
