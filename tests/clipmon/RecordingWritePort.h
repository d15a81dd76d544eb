#pragma once

#include "clipmon/ClipboardWritePort.h"

#include <set>
#include <string>
#include <vector>

// A write port that records every operation and refuses what a test tells
// it to. With forward set, the operations that are not refused reach the
// system port, so that a write against the real clipboard can be made to
// fail where the system clipboard never would.
class RecordingWritePort
{
public:
    RecordingWritePort();
    ~RecordingWritePort();
    RecordingWritePort(const RecordingWritePort&) = delete;
    RecordingWritePort& operator=(const RecordingWritePort&) = delete;

    const ClipboardWritePort& port() const { return m_port; }
    ClipboardWritePort& editablePort() { return m_port; }

    // The operations in order: "open", "empty", "set 13", "markPrivate 1",
    // "close", "sequence", "noteOwnWrite", "stillCurrent", "ensureMarkers",
    // "reapplyMarkers".
    std::vector<std::string> calls;
    // Accepted handles in order (formats).
    std::vector<uint32_t> accepted;

    bool forward = false;
    bool openFails = false;
    // The empty operations that fail, counted from 1.
    std::set<int> failingEmpties;
    std::set<uint32_t> refusedFormats;
    uint32_t sequenceValue = 7;
    uint32_t ownWriteSequence = 11;
    bool stillCurrent = true;
    bool ensureResult = true;
    bool reapplyResult = true;

private:
    static RecordingWritePort* s_active;
    static bool open(ClipboardWriteContext& context);
    static bool empty(ClipboardWriteContext& context);
    static bool set(ClipboardWriteContext& context, uint32_t format, HANDLE handle);
    static void markPrivate(ClipboardWriteContext& context, bool anyMainSet);
    static void close(ClipboardWriteContext& context);
    static uint32_t sequence(ClipboardWriteContext& context);
    static uint32_t noteOwnWrite(ClipboardWriteContext& context);
    static bool backupStillCurrent(ClipboardWriteContext& context);
    static bool ensureMarkers(ClipboardWriteContext& context);
    static bool reapplyMarkers(ClipboardWriteContext& context);

    ClipboardWritePort m_port;
    int m_empties = 0;
};
