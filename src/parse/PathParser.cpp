/*
 * Splits lazily: tokenCount and tokenAt both call split, which runs once. It lets a subclass edit
 * the text, then cuts a private copy at separator runs and records pointers into that copy.
 */
#include "parse/PathParser.h"

#include "base/Assert.h"

#include <cstring>

PathParser::PathParser(const char* text, const char* sep) : m_text(text), m_separators(sep)
{
    KO_ASSERT(sep != NULL);
}

int PathParser::tokenCount()
{
    split();
    return m_tokens.getNumItems();
}

const char* PathParser::tokenAt(int i)
{
    split();
    return m_tokens.enumItem(i);
}

void PathParser::split()
{
    if (m_parsed)
        return;
    m_parsed = true;
    beforeSplit(m_text);
    if (m_text.isEmpty())
        return;
    // The tokens point into a copy of the text, cut at each separator run.
    const int length = m_text.len();
    // The copy owns the bytes the tokens point into, so tokens stay valid as long as the parser
    // does; a failed allocation leaves no tokens.
    m_split = MemBlock(length + 1, m_text.getValue());
    char* text = static_cast<char*>(m_split.getMemory());
    if (text == nullptr)
        return;
    const char* separators = m_separators.getValueSafe();
    char* p = text;
    for (;;) {
        p += std::strspn(p, separators);
        if (*p == '\0')
            break;
        char* token = p;
        p += std::strcspn(p, separators);
        // Whether the token ended at the terminator is noted before that byte is overwritten.
        const bool last = *p == '\0';
        *p = '\0';
        tokenFound(token);
        m_tokens.addItem(token);
        if (last)
            break;
        ++p;
    }
}
