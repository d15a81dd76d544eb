#include "clipui/ShellProgressNotices.h"

#include "clipui/ShellNotifications.h"
#include "wnd/notify/NotificationManager.h"

#include <cstdint>
#include <map>
#include <utility>

namespace {

constexpr int kFirstProgressNoticeId = 1000;

int g_nextProgressNoticeId = kFirstProgressNoticeId;
// The Cancel of each notice that still has one, by id.
std::map<int, std::pair<CaptureServices::ProgressCancel, void*>> g_progressCancels;

int onProgressCancel(void* context, NotificationRecord*, int)
{
    const auto found = g_progressCancels.find(static_cast<int>(reinterpret_cast<intptr_t>(context)));
    if (found != g_progressCancels.end() && found->second.first != nullptr)
        found->second.first(found->second.second);
    // The job shows its end in the same popup.
    return 0;
}

}

int showShellProgressNotice(const char* title, const char* text, int percent, CaptureServices::ProgressCancel cancel,
                            void* context)
{
    if (g_notificationManager == nullptr)
        return 0;
    const int id = g_nextProgressNoticeId++;
    if (g_nextProgressNoticeId < kFirstProgressNoticeId)
        g_nextProgressNoticeId = kFirstProgressNoticeId;
    if (cancel != nullptr)
        g_progressCancels[id] = {cancel, context};
    if (g_notificationManager->showProgress(static_cast<uint32_t>(id), title, text, percent < 0 ? 0 : percent,
                                            percent < 0, nullptr, cancel != nullptr ? onProgressCancel : nullptr,
                                            reinterpret_cast<void*>(static_cast<intptr_t>(id))) == 0) {
        g_progressCancels.erase(id);
        return 0;
    }
    return id;
}

void updateShellProgressNotice(int noticeId, const char* text, int percent)
{
    if (g_notificationManager != nullptr && noticeId != 0)
        g_notificationManager->updateProgress(static_cast<uint32_t>(noticeId), text, percent < 0 ? 0 : percent,
                                              percent < 0);
}

void clearShellProgressNoticeActions(int noticeId)
{
    g_progressCancels.erase(noticeId);
    if (g_notificationManager != nullptr && noticeId != 0)
        g_notificationManager->setActions(static_cast<uint32_t>(noticeId), nullptr, 0);
}

void closeShellNotice(int noticeId)
{
    g_progressCancels.erase(noticeId);
    if (g_notificationManager != nullptr && noticeId != 0)
        g_notificationManager->close(static_cast<uint32_t>(noticeId));
}
