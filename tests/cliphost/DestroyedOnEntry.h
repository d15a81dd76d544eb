#pragma once

#include "entries/classes/ClipboardEntry.h"

#include <windows.h>

#include <atomic>

// A text entry that notes the thread its destructor ran on: entries must
// go where they live, on the UI thread, whoever held them last.
class DestroyedOnEntry : public ClipboardEntry
{
public:
    DestroyedOnEntry(const char* text, std::atomic<DWORD>* destroyedOn) : ClipboardEntry(text), m_destroyedOn(destroyedOn)
    {
    }
    ~DestroyedOnEntry() override { m_destroyedOn->store(GetCurrentThreadId()); }

private:
    std::atomic<DWORD>* m_destroyedOn;
};
