#pragma once

#include "wnd/notify/NotificationManager.h"

// The action buttons of a notice kind, written to actions (room for
// kMaxNotificationActions); their count.
int noticeActions(int kind, NotificationAction* actions);
