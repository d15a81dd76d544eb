#pragma once

#include "base/MemBlock.h"
#include "base/PtrList.h"
#include "base/string/String.h"

// Splits a text at runs of separator characters, on first use. Tokens are
// never empty and keep their order.
class PathParser
{
public:
    // A null text counts as empty; a null separator set is a programming
    // error. The default splits paths at backslashes and slashes.
    explicit PathParser(const char* text, const char* separators = "\\/");
    virtual ~PathParser() = default;
    PathParser(const PathParser&) = delete;
    PathParser& operator=(const PathParser&) = delete;

    int tokenCount();
    // Null when i is out of range.
    const char* tokenAt(int i);

protected:
    // Called with the text before it is split.
    virtual void beforeSplit(String& text) { (void)text; }
    // Called with each token as it is found.
    virtual void tokenFound(char* token) { (void)token; }

private:
    void split();

    String m_text;
    String m_separators;
    MemBlock m_split;
    PtrList<char> m_tokens;
    bool m_parsed = false;
};

class ParamParser : public PathParser
{
public:
    using PathParser::PathParser;
};
