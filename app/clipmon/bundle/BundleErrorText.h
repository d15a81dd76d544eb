#pragma once

#include "base/string/String.h"

// The last error of an archive object: a 512-byte text, cut to fit at a
// character boundary so that a long member name never leaves half a UTF-8
// sequence behind. The bundle jobs copy it into their log line.
class BundleErrorText
{
public:
    static constexpr int kSize = 512;

    void set(const char* format, ...) KO_PRINTF_FORMAT(2, 3);
    void clear() { m_text[0] = '\0'; }
    const char* text() const { return m_text; }
    bool isEmpty() const { return m_text[0] == '\0'; }

private:
    char m_text[kSize] = "";
};
