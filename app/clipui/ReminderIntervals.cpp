/*
 * Maps minutes onto the interval table by exact match, with row 2 (60 minutes) as the fallback.
 */
#include "clipui/ReminderIntervals.h"

namespace {

constexpr int kHourRow = 2;

}

int reminderIntervalRow(int minutes)
{
    for (int row = 0; row < kReminderIntervalCount; ++row) {
        if (kReminderIntervals[row].minutes == minutes)
            return row;
    }
    // For example, 30 is no row, so it gets row 2 and normalizes to 60.
    return kHourRow;
}

int normalizeReminderInterval(int minutes)
{
    return kReminderIntervals[reminderIntervalRow(minutes)].minutes;
}

const char* reminderIntervalLabel(int minutes)
{
    return kReminderIntervals[reminderIntervalRow(minutes)].label;
}
