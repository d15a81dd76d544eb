#include "StagingFolder.h"

#include "base/DebugOutput.h"
#include "fixtures/WideStrings.h"

#include <windows.h>

#include <algorithm>

std::string StagingFolder::read(const std::string& name) const
{
    std::string bytes;
    return readTestFile(file(name), &bytes) ? bytes : "-";
}

std::vector<std::string> namesInFolder(const std::string& folder)
{
    std::vector<std::string> found;
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW(toWide(folder + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return found;
    do {
        const std::string name = toUtf8(entry.cFileName);
        if (name != "." && name != "..")
            found.push_back(name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    std::sort(found.begin(), found.end());
    return found;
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
