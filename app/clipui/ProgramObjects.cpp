/*
 * Defines the program-wide object pointers, each starting null.
 */
#include "clipui/ProgramObjects.h"

ClipboardMonitor* g_clipboardMonitor = nullptr;
CaretMonitor* g_caretMonitor = nullptr;
QuiboHostI* g_hostApi = nullptr;
KocLoader* g_componentLoader = nullptr;
