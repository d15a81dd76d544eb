/*
 * Holds the start-up facts about where the program runs and derives the base folder from the
 * program file's path.
 */
#include "datafolder/ProgramFolder.h"

#include "base/PathText.h"
#include "base/string/StringFunctions.h"

int g_portable = 0;
String g_baseFolder;
int g_baseIsBuildOutput = 0;

bool findBaseFolder(const char* programFile, String& baseFolder, int& isBuildOutput)
{
    baseFolder = nullptr;
    isBuildOutput = 0;
    if (programFile == nullptr || *programFile == '\0')
        return false;

    const String folder = pathWithoutTrailingSeparator(parentPath(programFile).getValue());
    if (folder.isEmpty())
        return false;

    const char* name = getFilenamePart(folder.getValue());
    // "...\Release64\q.exe" makes the base folder the parent of Release64 and sets isBuildOutput
    // to 1.
    if (strEqualNoCase(name, "Debug64") || strEqualNoCase(name, "Release64")) {
        baseFolder = parentPath(folder.getValue());
        isBuildOutput = 1;
    } else {
        baseFolder = folder;
    }
    return !baseFolder.isEmpty();
}
