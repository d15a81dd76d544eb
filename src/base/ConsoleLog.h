#pragma once

// Console log levels.
enum ConsoleLogLevel
{
    CONSOLE_INFO = 0,
    CONSOLE_WARNING = 1,
    CONSOLE_ERROR = 2,
    CONSOLE_ERRORINFO = 3,
};

// Writes "CONSOLE (<level name>): <text>" to the debug output. The category and
// the three further values only tell the caller's intent; they are not printed.
void consoleLog(const char* text, int level, const char* category, int value1 = 0, int value2 = 0, int value3 = 0);
