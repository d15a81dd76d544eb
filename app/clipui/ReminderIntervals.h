#pragma once

// The intervals of the reminder while sensitive content stays on the
// clipboard, in minutes, with the label each is shown by: the settings
// loader keeps the stored value to one of them, the reminder notice names
// it, and the configuration's combo boxes list them in this order.
struct ReminderInterval
{
    int minutes;
    const char* label;
};

inline constexpr ReminderInterval kReminderIntervals[] = {
    {0, "Off"}, {15, "15m"}, {60, "hour"}, {240, "4 hours"}, {480, "8 hours"}, {720, "12 hours"}, {1440, "day"},
};
inline constexpr int kReminderIntervalCount =
    static_cast<int>(sizeof(kReminderIntervals) / sizeof(kReminderIntervals[0]));

// The row of the interval; the hour's row for a value that is no row.
int reminderIntervalRow(int minutes);
// The minutes of that row: the value itself when it is one, else 60.
int normalizeReminderInterval(int minutes);
// The label of that row.
const char* reminderIntervalLabel(int minutes);
