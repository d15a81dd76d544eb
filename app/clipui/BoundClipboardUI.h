#pragma once

class ClipboardUI;

// The ClipboardUI bound to the main window, for callbacks that reach the
// shell without an object of their own (notices, the tray); null before it
// is constructed and after it is gone.
ClipboardUI* boundClipboardUI();
