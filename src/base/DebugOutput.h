#pragma once

#include "base/string/String.h"

// Every log and debug text of the program goes through writeDebugOutput.

// Sends the text to the debugger output, followed by a line feed when it does
// not end in one. When a log base is set, the text is also appended to the
// dated log file "<base>.<YYYY-MM-DD>.txt". A null or empty text does nothing.
void writeDebugOutput(const char* text);

// Formats like StringPrintf, sends the result to writeDebugOutput and returns it.
String DebugString(const char* format, ...) KO_PRINTF_FORMAT(1, 2);

// True when a debugger is attached to the process; false when the system
// cannot tell.
bool isDebuggerAttached();

// The base of the dated log file; empty (no log file) from start.
void setDebugLogBase(const char* base);
String debugLogBase();

// Where the debug output goes: the debugger output unless a test installs a
// recording sink. Each call of write is one output.
class DebugOutputSink
{
public:
    virtual ~DebugOutputSink() = default;
    virtual void write(const char* text) = 0;
};

// Installs the sink of every later debug output; null puts the debugger output
// back. Returns the sink installed before (null for the debugger output).
DebugOutputSink* setDebugOutputSink(DebugOutputSink* sink);
