#pragma once

// Whether another process holds a file open.

// Asks the Restart Manager which processes use a file. Wine only stubs the
// Restart Manager (it never names a process), so tests install their own
// probe to reach the fallback that opens the file.
class InUseProbe
{
public:
    enum Answer
    {
        NotInUse = 0,
        InUse = 1,
        NoAnswer = -1,  // a call failed: the caller must find out another way
    };

    virtual ~InUseProbe() = default;
    // widePath is the form the system takes (long-path prefix included).
    virtual Answer askRestartManager(const wchar_t* widePath) = 0;
};

// Installs the probe of every later in-use test; null puts the Restart
// Manager back. Returns the probe installed before (null for the real one).
InUseProbe* setInUseProbe(InUseProbe* probe);

// True when another process holds the file open. An invalid path is not in
// use. Without an answer from the probe, a file that cannot be opened for
// deletion with full sharing (sharing or lock violation) is in use.
bool fileIsInUseW(const wchar_t* path);
