#include "entries/folder/FolderTemporaries.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace {

std::atomic<uint64_t> nextTemporaryNumber{1};

// The names whose temporaries a save makes. KEEP copies are not among them:
// they may hold the only bytes of a file a session-only folder let go of.
const char* const kReplacedNames[] = {"PAYLOAD", "FACETS.ACTIVE", "META", "PREFIX", "SNIPPET", "THUMB"};

// ".<digits>" at text; the position after it, or null.
const char* skipNumber(const char* text)
{
    if (*text != '.' || text[1] < '0' || text[1] > '9')
        return nullptr;
    ++text;
    while (*text >= '0' && *text <= '9')
        ++text;
    return text;
}

} // namespace

String folderTemporaryPath(const char* folder, const char* name)
{
    return StringPrintf("%s\\%s.tmp.%lu.%llu", folder, name, GetCurrentProcessId(),
                        static_cast<unsigned long long>(nextTemporaryNumber++));
}

bool isInterruptedSaveLeftover(const char* name)
{
    if (name == nullptr)
        return false;
    for (const char* replaced : kReplacedNames) {
        const size_t length = std::strlen(replaced);
        if (std::strncmp(name, replaced, length) != 0 || std::strncmp(name + length, ".tmp", 4) != 0)
            continue;
        const char* pid = skipNumber(name + length + 4);
        const char* end = pid != nullptr ? skipNumber(pid) : nullptr;
        if (end != nullptr && *end == '\0')
            return true;
    }
    return false;
}
