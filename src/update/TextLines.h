#pragma once

#include <cstddef>

// Walks the lines of the staging folder's text files, which both programs
// read alike: split at line feeds (a last line may lack one), one carriage
// return dropped from a line's end. Each line, empty ones too, goes to visit
// as its start and length; text ends at its NUL.
template <typename Visit>
void forEachTextLine(const char* text, Visit visit)
{
    if (text == nullptr)
        return;
    const char* line = text;
    while (*line != '\0') {
        const char* end = line;
        while (*end != '\0' && *end != '\n')
            ++end;
        const char* next = *end == '\n' ? end + 1 : end;
        if (end > line && end[-1] == '\r')
            --end;
        visit(line, static_cast<size_t>(end - line));
        line = next;
    }
}
