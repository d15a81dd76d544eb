#include "base/DebugOutput.h"

#include "base/FileOperations.h"
#include "base/WideText.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

class DebuggerOutputSink : public DebugOutputSink
{
public:
    void write(const char* text) override
    {
        WideText wide(text);
        if (wide.get() != nullptr)
            OutputDebugStringW(wide.get());
        else
            OutputDebugStringA(text);
    }
};

DebuggerOutputSink g_debuggerOutput;
std::atomic<DebugOutputSink*> g_installedSink{nullptr};

SRWLOCK g_logBaseLock = SRWLOCK_INIT;

// Never destroyed: debug output may still be written by the static
// destructors of other files after this one's statics are gone.
String& logBase()
{
    static String* base = new String();
    return *base;
}

void emit(const char* text)
{
    DebugOutputSink* sink = g_installedSink.load();
    (sink != nullptr ? *sink : g_debuggerOutput).write(text);
}

bool endsWithLineFeed(const char* text)
{
    size_t length = std::strlen(text);
    return length > 0 && text[length - 1] == '\n';
}

void appendToLogFile(const char* base, const char* text)
{
    // Opening the file converts its name through the string-converter
    // service; without one that raises an assertion, whose text comes back
    // here. The inner text is not logged, so the two cannot recurse.
    static thread_local bool appending = false;
    if (appending)
        return;
    appending = true;
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{appending};

    String date = StringFromTime(0, "%Y-%m-%d", true);
    String path = StringPrintf("%s.%s.txt", base, date.getValueSafe());
    FILE* file = fileOpen(path.getValue(), "at");
    if (file == nullptr)
        return;
    std::fputs(text, file);
    if (!endsWithLineFeed(text))
        std::fputc('\n', file);
    std::fclose(file);
}

}

DebugOutputSink* setDebugOutputSink(DebugOutputSink* sink)
{
    return g_installedSink.exchange(sink);
}

void setDebugLogBase(const char* base)
{
    AcquireSRWLockExclusive(&g_logBaseLock);
    logBase().setValue(base);
    ReleaseSRWLockExclusive(&g_logBaseLock);
}

String debugLogBase()
{
    AcquireSRWLockShared(&g_logBaseLock);
    String base = logBase();
    ReleaseSRWLockShared(&g_logBaseLock);
    return base;
}

void writeDebugOutput(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return;

    emit(text);
    if (!endsWithLineFeed(text))
        emit("\n");

    String base = debugLogBase();
    if (!base.isEmpty())
        appendToLogFile(base.getValue(), text);
}

String DebugString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    String text = StringPrintfV(format, args);
    va_end(args);
    writeDebugOutput(text.getValue());
    return text;
}

bool isDebuggerAttached()
{
    // Looked up at run time rather than imported, so that a system without
    // the export still starts and simply answers "no debugger".
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr)
        return false;
    using IsDebuggerPresentFn = BOOL(WINAPI*)();
    auto isPresent = reinterpret_cast<IsDebuggerPresentFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsDebuggerPresent")));
    return isPresent != nullptr && isPresent() != FALSE;
}
