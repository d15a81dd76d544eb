#pragma once

class EntryPreviewWindows;

// The shell's preview windows as the plug-in host makes them: start-up
// installs them with setEntryPreviewWindows.
EntryPreviewWindows& clipPreviewWindows();
