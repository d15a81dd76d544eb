#pragma once

// What the string converter needs to know of the system's code pages. The
// program asks Windows; a test installs other answers to reach the branches
// of an ANSI code page 437 system and of one without the UTF-8 code page,
// which no test machine is.
class CodePageFacts
{
public:
    virtual ~CodePageFacts() = default;
    virtual bool utf8CodePageValid();
    virtual unsigned ansiCodePage();
};

CodePageFacts& codePageFacts();
// Installs the facts every later conversion reads; null puts Windows back.
// Returns the facts installed before (null for Windows).
CodePageFacts* setCodePageFacts(CodePageFacts* facts);
