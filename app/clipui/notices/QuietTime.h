#pragma once

#include <cstdint>

// Whether the user's quiet time holds notices back. The system answers
// through SHQueryUserNotificationState; tests install their own answer.
using QuietTimeQuery = bool (*)();
// Null puts the system's answer back; returns the query installed before.
QuietTimeQuery setQuietTimeQuery(QuietTimeQuery query);
bool isQuietTime();

// A notice of this severity is held back now: "respect_focus" is on, it is
// quiet time, and the severity is not 2 (which always shows).
bool heldBackByQuietTime(uint32_t severity);
