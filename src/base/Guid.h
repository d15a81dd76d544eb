#pragma once

#include "base/string/String.h"

#include <guiddef.h>

// Service types, service instances and renderers are named by GUIDs. Two
// values are special: all zero means none (and is what a text that does not
// parse gives), all bits set means "all" or "default".

inline constexpr GUID INVALID_GUID = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr GUID ALL_GUID = {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

// The text form needs 38 characters and the terminator.
inline constexpr int kGuidTextSize = 39;

// Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case) into buffer,
// which holds at least kGuidTextSize bytes, and returns buffer.
char* guidToText(const GUID& guid, char* buffer);

// "@all@" and "guid:default" (any case) give ALL_GUID; a braced form, with or
// without "guid:" before it and with blanks around its parts, gives its value;
// anything else, null included, gives INVALID_GUID.
GUID parseGuidText(const char* text);

// A total order for sorted lists: Data1, Data2 and Data3 as unsigned numbers,
// then the bytes of Data4; -1, 0 or 1.
int guidOrder(const GUID& a, const GUID& b);

// 0 when equal, otherwise the difference of the first differing field. Only
// good for telling equal from different.
int guidCompare(const GUID& a, const GUID& b);

inline bool guidIsNull(const GUID& guid)
{
    return guid == INVALID_GUID;
}

// One GUID value with its text forms.
class Guid
{
public:
    Guid() = default;
    explicit Guid(const GUID& value) : m_value(value) {}
    virtual ~Guid() = default;

    virtual String toText() const;
    virtual void fromText(const char* text);
    // A new random value from CoCreateGuid; answers its result code.
    virtual long generate();
    virtual void setNull();
    virtual void setAll();

    const GUID& value() const { return m_value; }
    void setValue(const GUID& value) { m_value = value; }

private:
    GUID m_value = INVALID_GUID;
};
