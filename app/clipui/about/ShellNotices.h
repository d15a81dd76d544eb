#pragma once

// The notices of the about-box family, raised through the shell's notices;
// a test installs a poster that records them. UI thread only.

#include "clipui/notices/NoticeKinds.h"

class NoticePoster
{
public:
    virtual ~NoticePoster() = default;
    virtual void post(int kind, const char* title, const char* text) = 0;
    virtual void close(int kind) = 0;
};

// Null puts the shell's notices back; returns the poster installed before.
NoticePoster* setNoticePoster(NoticePoster* poster);

void postShellNotice(int kind, const char* title, const char* text);
void closeShellNotice(int kind);
