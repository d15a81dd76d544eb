/*
 * Backs the staging test helpers: reading a staged file with "-" standing for a missing one,
 * holding a file open with no sharing, and capturing debug output through a recording sink swapped
 * in on construction and out on destruction.
 */
#include "StagingFolder.h"

#include "base/DebugOutput.h"
#include "fixtures/WideStrings.h"

#include <windows.h>

std::string StagingFolder::read(const std::string& name) const
{
    std::string bytes;
    // "-" keeps a missing file apart from an empty one when tests compare folder contents.
    return readTestFile(file(name), &bytes) ? bytes : "-";
}

UnreadableFile::UnreadableFile(const std::string& path)
    : m_handle(CreateFileW(toWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))
{
}

UnreadableFile::~UnreadableFile()
{
    if (isHeld())
        CloseHandle(m_handle);
}

bool UnreadableFile::isHeld() const
{
    return m_handle != INVALID_HANDLE_VALUE;
}

struct RecordedLog::Sink : DebugOutputSink
{
    void write(const char* text) override { recorded += text; }
    std::string recorded;
    DebugOutputSink* previous = nullptr;
};

RecordedLog::RecordedLog() : m_sink(new Sink)
{
    // Keeps the sink it replaces so the destructor can put it back; recorders nest only when
    // destroyed in reverse order.
    m_sink->previous = setDebugOutputSink(m_sink);
}

RecordedLog::~RecordedLog()
{
    setDebugOutputSink(m_sink->previous);
    delete m_sink;
}

const std::string& RecordedLog::text() const
{
    return m_sink->recorded;
}
