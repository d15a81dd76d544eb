#pragma once

#include "base/ScopedHandles.h"

#include <windows.h>

#include <cstdint>

// What every step that works on the clipboard between an open and a close
// asks of it: the live reader's source, the clearing of sensitive text and
// the forced save of held-back text extend it with what they read or do, so
// that tests can lay out a clipboard of their own. The write port, a table
// of functions, has the same three operations.
class ClipboardSession
{
public:
    virtual ~ClipboardSession() = default;
    virtual uint32_t sequenceNumber() = 0;
    virtual bool open() = 0;
    virtual void close() = 0;
};

// The system clipboard, opened for one of the program's windows: what the
// system implementations of the clipboard seams go through.
class SystemClipboard
{
public:
    explicit SystemClipboard(HWND owner) : m_owner(owner) {}
    // For an owner window made after the clipboard's holder.
    void setOwner(HWND owner) { m_owner = owner; }

    uint32_t sequenceNumber() const { return GetClipboardSequenceNumber(); }
    bool open();
    // False when it was not open or the system refused to close it.
    bool close() { return m_open.close(); }
    bool isOpen() const { return m_open.isOpen(); }
    bool empty() { return EmptyClipboard() != FALSE; }

private:
    HWND m_owner;
    ScopedClipboard m_open;
};
