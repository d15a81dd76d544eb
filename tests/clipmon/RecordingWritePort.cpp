/*
 * Implements the recording port as a table of static functions that all act on one active
 * recorder. The constructor makes itself that recorder and fills the ClipboardWritePort table.
 * Each function first appends its step name to calls, then applies the scripted failure or answer.
 * With forward set, any operation the script lets through goes on to systemClipboardWritePort();
 * without it, handed-in handles are freed and the fixed sequenceValue and ownWriteSequence are
 * returned. Only one recorder can be live at a time: constructing a second one redirects every
 * function to it, and destroying either one clears the pointer.
 */
#include "clipmon/RecordingWritePort.h"

RecordingWritePort* RecordingWritePort::s_active = nullptr;

RecordingWritePort::RecordingWritePort()
{
    // The table holds plain function pointers that take no object, so the static functions find
    // their recorder through this pointer.
    s_active = this;
    // The braces fill the table by position, so this order has to follow the member order of
    // ClipboardWritePort.
    m_port = {open, empty, set, markPrivate, close, sequence, noteOwnWrite, backupStillCurrent, ensureMarkers,
              reapplyMarkers};
}

RecordingWritePort::~RecordingWritePort()
{
    s_active = nullptr;
}

bool RecordingWritePort::open(ClipboardWriteContext& context)
{
    s_active->calls.push_back("open");
    if (s_active->openFails)
        return false;
    return !s_active->forward || systemClipboardWritePort().open(context);
}

bool RecordingWritePort::empty(ClipboardWriteContext& context)
{
    s_active->calls.push_back("empty");
    // m_empties counts every call, failing ones included, so failingEmpties {2} lets the first
    // empty pass and refuses the second.
    if (s_active->failingEmpties.count(++s_active->m_empties) != 0)
        return false;
    return !s_active->forward || systemClipboardWritePort().empty(context);
}

bool RecordingWritePort::set(ClipboardWriteContext& context, uint32_t format, HANDLE handle)
{
    s_active->calls.push_back("set " + std::to_string(format));
    if (s_active->refusedFormats.count(format) != 0)
        return false;
    // When forwarding, a system refusal returns before accepted is updated, so accepted lists only
    // the formats that both the script and the system took.
    if (s_active->forward && !systemClipboardWritePort().set(context, format, handle))
        return false;
    // Without forwarding, nothing takes the handle on success, so it is freed here; a refused
    // format returned earlier, and the caller keeps that handle.
    if (!s_active->forward)
        freeClipHandle(format, handle);
    s_active->accepted.push_back(format);
    return true;
}

void RecordingWritePort::markPrivate(ClipboardWriteContext& context, bool anyMainSet)
{
    s_active->calls.push_back(std::string("markPrivate ") + (anyMainSet ? "1" : "0"));
    if (s_active->forward)
        systemClipboardWritePort().markPrivate(context, anyMainSet);
}

void RecordingWritePort::close(ClipboardWriteContext& context)
{
    s_active->calls.push_back("close");
    if (s_active->forward)
        systemClipboardWritePort().close(context);
}

uint32_t RecordingWritePort::sequence(ClipboardWriteContext& context)
{
    s_active->calls.push_back("sequence");
    return s_active->forward ? systemClipboardWritePort().sequence(context) : s_active->sequenceValue;
}

uint32_t RecordingWritePort::noteOwnWrite(ClipboardWriteContext& context)
{
    s_active->calls.push_back("noteOwnWrite");
    return s_active->forward ? systemClipboardWritePort().noteOwnWrite(context) : s_active->ownWriteSequence;
}

bool RecordingWritePort::backupStillCurrent(ClipboardWriteContext& context)
{
    s_active->calls.push_back("stillCurrent");
    // The scripted answer is checked first, so with stillCurrent false the system port is never
    // asked.
    if (!s_active->stillCurrent)
        return false;
    return !s_active->forward || systemClipboardWritePort().backupStillCurrent(context);
}

bool RecordingWritePort::ensureMarkers(ClipboardWriteContext& context)
{
    s_active->calls.push_back("ensureMarkers");
    if (s_active->forward)
        return systemClipboardWritePort().ensureMarkers(context) && s_active->ensureResult;
    return s_active->ensureResult;
}

bool RecordingWritePort::reapplyMarkers(ClipboardWriteContext& context)
{
    s_active->calls.push_back("reapplyMarkers");
    if (s_active->forward)
        return systemClipboardWritePort().reapplyMarkers(context) && s_active->reapplyResult;
    return s_active->reapplyResult;
}
