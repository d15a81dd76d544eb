/*
 * Routes the about-box notices through a replaceable NoticePoster. By default this is a poster
 * that forwards to the shell's postNotice and closeNotice; otherwise it is whatever
 * setNoticePoster installed. postShellNotice and closeShellNotice call whichever is in place.
 */
#include "clipui/about/ShellNotices.h"

#include "base/InstalledSeam.h"
#include "clipui/notices/Notices.h"

namespace {

class ShellNoticePoster : public NoticePoster
{
public:
    void post(int kind, const char* title, const char* text) override { postNotice(kind, title, text); }
    void close(int kind) override { closeNotice(static_cast<uint32_t>(kind)); }
};

ShellNoticePoster g_shellNoticePoster;
InstalledSeam<NoticePoster> g_noticePosterSeam(g_shellNoticePoster);

}

NoticePoster* setNoticePoster(NoticePoster* poster)
{
    return g_noticePosterSeam.install(poster);
}

void postShellNotice(int kind, const char* title, const char* text)
{
    g_noticePosterSeam.get().post(kind, title, text);
}

void closeShellNotice(int kind)
{
    g_noticePosterSeam.get().close(kind);
}
