#pragma once

// The host codes that put history entries or a plug-in's text back on the
// clipboard and paste them into the target application through the shell's
// paste (UI thread). Without a history monitor, or for an index out of
// range, they do nothing.

// Code 550: the entry is written back with all its formats and moves to
// the top.
void restoreEntryForPlugin(int index);
// Code 230: the same, then pasted; afterwards the entry goes back to its
// index and the newest entry back on the clipboard.
void restoreAndPasteForPlugin(int index);
// Code 450: the text becomes the newest entry, is pasted, and is removed
// again afterwards.
void addTextAndPasteForPlugin(const char* text);
// Code 220: the text goes on the clipboard and is pasted.
void pasteTextForPlugin(const char* text);
// Code 1060: what the clipboard holds is pasted into the foreground window.
void pasteIntoForegroundForPlugin();
