/*
 * Splits a reply in place after nulling every slot: "1.2;a;b\r\n" is trimmed to "1.2;a;b", its two
 * ';' become NULs, and three fields "1.2", "a", "b" are returned.
 */
#include "update/ReplyFields.h"

#include <cstring>

int splitReplyFields(char* text, char* fields[kMaxReplyFields])
{
    for (int i = 0; i < kMaxReplyFields; ++i)
        fields[i] = nullptr;
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' '))
        text[--length] = '\0';
    fields[0] = text;
    int count = 1;
    while (count < kMaxReplyFields) {
        char* separator = std::strchr(fields[count - 1], ';');
        if (separator == nullptr)
            break;
        *separator = '\0';
        fields[count++] = separator + 1;
    }
    return count;
}
