#pragma once

// What the shell's paste into the target application is asked to do by the
// plug-in host, once the entry to paste is on the clipboard, and the work
// that follows the paste keystroke. ClipboardUI installs its paste sequence
// here while it exists; before and after, the built-in requests only note
// that the paste was asked for, and nothing follows. Tests install a
// recording one. UI thread only.

// Work after the paste keystroke was sent.
struct PasteFollowUp
{
    // History entry 0 (the one just pasted) is removed, and the entry then
    // at the top is put back on the clipboard.
    bool removeTop = false;
    // 0, or 1 + the history index the pasted entry was taken from: the entry
    // goes from the top back there, and the entry then at the top is put
    // back on the clipboard.
    int moveBackIndex = 0;
};

// The paste modes the host starts the sequence in.
inline constexpr int kPasteModeRestored = 1;

class PasteRequests
{
public:
    virtual ~PasteRequests() = default;
    // The clipboard holds what is to be pasted: the focus goes back to the
    // target, the paste keystroke is sent and the follow-up runs.
    virtual void startPasteSequence(int mode, const PasteFollowUp& followUp) = 0;
    // The current clipboard pasted into the foreground window; while a popup
    // menu is open only the request is recorded.
    virtual void pasteToForegroundWindow() = 0;
    // The text put on the clipboard as Unicode text, then pasted into the
    // foreground window.
    virtual void putOnClipboardAndPaste(const char* text) = 0;
};

PasteRequests& pasteRequests();
// Installs the requests every later call reaches; null puts the built-in
// ones back. Returns the ones installed before (null for the built-in).
PasteRequests* setPasteRequests(PasteRequests* requests);

// The follow-up, as the paste sequence runs it after the keystroke. The top
// entry is removed only while it is the entry on the clipboard: what was
// pasted may have been another program's copy since.
void runPasteFollowUp(const PasteFollowUp& followUp);
