#pragma once

#include <windows.h>

// Where the message boxes of start-up go: the system's modal box, or a
// recorder in tests, where nobody would answer a modal box.
class MessageBoxSink
{
public:
    virtual ~MessageBoxSink() = default;
    virtual int show(HWND owner, const char* text, const char* caption, unsigned style) = 0;
};

// Null puts the system's box back; returns the sink installed before (null
// for the system's).
MessageBoxSink* setMessageBoxSink(MessageBoxSink* sink);
// The button chosen (IDOK, IDYES, ...).
int showMessageBox(HWND owner, const char* text, const char* caption, unsigned style);
