#pragma once

// The system may refuse to make a held file permanent (a full or read-only
// volume, a lock held by another program). Wine offers no way to make it
// refuse, so tests install a refusal here; the program installs none.
class KeepRefusal
{
public:
    virtual ~KeepRefusal() = default;
    // True when the held file at the path must not be kept.
    virtual bool refuses(const char* path) = 0;
};

// The installed refusal, or null.
KeepRefusal* keepRefusal();
// Null removes it; returns the refusal installed before.
KeepRefusal* setKeepRefusal(KeepRefusal* refusal);
