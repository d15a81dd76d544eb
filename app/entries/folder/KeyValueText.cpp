/*
 * Parses the key=value text of entry folder files. findKeyValue keeps the last occurrence of
 * "key=" that starts a line, and parseHexDigits reads up to 16 hex digits into 64 bits.
 */
#include "entries/folder/KeyValueText.h"

bool findKeyValue(const std::string& text, const char* key, std::string& value)
{
    const std::string wanted = std::string(key) + "=";
    size_t found = std::string::npos;
    // A match inside a line, such as "xstate=" when looking for "state", is skipped. Searching on
    // from at + 1 finds every later occurrence.
    for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
        if (at == 0 || text[at - 1] == '\n')
            found = at;
    }
    if (found == std::string::npos)
        return false;
    const size_t start = found + wanted.size();
    const size_t end = text.find_first_of("\r\n", start);
    value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

bool parseHexDigits(const std::string& value, uint64_t* out)
{
    // Sixteen hex digits fill exactly 64 bits, so the loop needs no overflow check.
    if (value.empty() || value.size() > 16)
        return false;
    uint64_t number = 0;
    for (char c : value) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        number = number * 16 + static_cast<uint64_t>(digit);
    }
    *out = number;
    return true;
}
