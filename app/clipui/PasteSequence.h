#pragma once

// The work the paste sequence does after its keystroke, asked for before it
// starts (ClipboardUI's paste sequence, PasteSequence.cpp). UI thread only.

// History entry 0 is removed after the keystroke and the new entry 0 goes on
// the clipboard ("Paste last & remove", the plug-ins' added text, each step
// of "Paste all & clear").
extern int g_removeAfterPaste;
// "Paste all & clear" runs: after each paste the next oldest entry follows.
extern int g_pasteAllActive;
// 0, or 1 + the history index a number hotkey took its entry from: after the
// keystroke the entry goes back there.
extern int g_moveBackIndex;
// "Clear history" or "Clear bitmap entries" asks its confirmation.
extern int g_clearHotkeyBusy;

class ClipboardUI;
// Routes the plug-in host's paste requests to the shell's paste sequence;
// null puts the built-in ones back.
void installShellPasteRequests(ClipboardUI* ui);
