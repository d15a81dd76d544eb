#pragma once

#include "clipmon/CaptureServices.h"

// Progress notices of the history's long jobs as popups of the shell's
// notification manager, with their own ids from 1000 up (notice kinds are
// below 1000). Without a notification manager nothing is shown and the id
// is 0. UI thread only.
int showShellProgressNotice(const char* title, const char* text, int percent, CaptureServices::ProgressCancel cancel,
                            void* context);
void updateShellProgressNotice(int noticeId, const char* text, int percent);
void clearShellProgressNoticeActions(int noticeId);
// Closes the popup of a notice id, leaving no Cancel behind.
void closeShellNotice(int noticeId);
