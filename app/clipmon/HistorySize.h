#pragma once

// How many entries the history keeps: the user chooses 4 to 1024, 20 unless
// told otherwise.
inline constexpr int kMinHistorySize = 4;
inline constexpr int kMaxHistorySize = 1024;
inline constexpr int kDefaultHistorySize = 20;

// "historysize" as a settings file may hold it, within what the user can
// choose. A value that would mean no history at all (0, negative, or text
// that reads as 0) takes the default instead of emptying the history at the
// next capture.
inline int clampHistorySize(int value)
{
    if (value <= 0)
        return kDefaultHistorySize;
    if (value < kMinHistorySize)
        return kMinHistorySize;
    return value > kMaxHistorySize ? kMaxHistorySize : value;
}
