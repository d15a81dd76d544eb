/*
 * Keeps appended texts as separate String pieces in a list and joins them into one allocated
 * buffer only when text() or length() is called. Every append frees that cached join, so the next
 * read rebuilds it.
 */
#include "base/string/BigString.h"

#include "base/Memory.h"

#include <cstring>

BigString::BigString(const char* first)
{
    append(first);
}

BigString::~BigString()
{
    dropJoined();
}

void BigString::dropJoined()
{
    memFree(joined);
    joined = nullptr;
    joinedLength = 0;
}

void BigString::append(const char* s)
{
    if (!s || !*s)
        return;
    dropJoined();
    String* piece = new String(s);
    // When the list cannot grow, the piece is deleted and that text is lost.
    if (!pieces.addItem(piece, -1, kPtrListGrowth))
        delete piece;
}

void BigString::appendN(const char* s, size_t n)
{
    if (!s || n == 0)
        return;
    dropJoined();
    String* piece = new String;
    piece->setN(s, n);
    if (!pieces.addItem(piece, -1, kPtrListGrowth))
        delete piece;
}

const char* BigString::text()
{
    if (joined)
        return joined;
    size_t total = 0;
    for (const String* piece : pieces)
        total += static_cast<size_t>(piece->len());
    // If this allocation fails, "" is returned and joined stays null, so a later call tries again
    // and length() gives 0.
    joined = static_cast<char*>(memAlloc(total + 1, false));
    if (!joined)
        return "";
    char* out = joined;
    for (const String* piece : pieces) {
        const size_t n = static_cast<size_t>(piece->len());
        std::memcpy(out, piece->getValueSafe(), n);
        out += n;
    }
    *out = '\0';
    joinedLength = static_cast<int>(total);
    return joined;
}

int BigString::length()
{
    text();
    return joinedLength;
}
