#pragma once

#include "base/string/String.h"

class ClipboardMonitor;
class KocLoader;
class CaretMonitor;
class QuiboHostI;

// The singletons of the program, created with new during start-up and
// deleted in the shutdown sequence; each is null before and after, and
// when its allocation failed, so every user tests the pointer first. UI
// thread only.
extern ClipboardMonitor* g_clipboardMonitor;
extern CaretMonitor* g_caretMonitor;
extern QuiboHostI* g_hostApi;
extern KocLoader* g_componentLoader;
