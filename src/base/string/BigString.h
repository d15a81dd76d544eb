#pragma once

#include "base/PtrList.h"
#include "base/string/String.h"

#include <cstddef>

// A text built from many appended pieces and joined once: the pieces stay
// separate until the text is asked for, so a settings file or a long list
// does not reallocate at every append.
class BigString
{
public:
    explicit BigString(const char* first = nullptr);
    virtual ~BigString();
    BigString(const BigString&) = delete;
    BigString& operator=(const BigString&) = delete;

    // Null and empty texts are ignored.
    void append(const char* s);
    // The first n bytes of s (stopping at a zero byte) as one piece.
    void appendN(const char* s, size_t n);

    // Valid until the next append or the destruction.
    const char* text();
    int length();

private:
    void dropJoined();

    AutoDeletePtrList<String> pieces;
    char* joined = nullptr;
    int joinedLength = 0;
};
