/*
 * Turns a console log call into one debug output line that names its level.
 */
#include "base/ConsoleLog.h"

#include "base/DebugOutput.h"

namespace {

const char* levelName(int level)
{
    switch (level) {
    case CONSOLE_INFO:
        return "Info";
    case CONSOLE_WARNING:
        return "Warning";
    case CONSOLE_ERROR:
        return "ERROR";
    case CONSOLE_ERRORINFO:
        return "ErrorInfo";
    default:
        // Values outside the enumeration, negatives included, print as Unknown instead of failing.
        return "Unknown";
    }
}

}

void consoleLog(const char* text, int level, const char* /*category*/, int /*value1*/, int /*value2*/, int /*value3*/)
{
    DebugString("CONSOLE (%s): %s", levelName(level), safeCStr(text));
}
