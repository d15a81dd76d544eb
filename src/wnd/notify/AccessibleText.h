#pragma once

#include "base/string/String.h"

// The whole notification as one text, for the screen-reader field and the
// window title: the title, ". ", the text; then, with a progress bar, ". "
// and "In progress." or the percent and " percent."; then ". Actions: " and
// the action labels separated by ", ". A part that already ends in a full
// stop is followed by the space alone, so a sentence never ends in two.

struct AccessibleProgress
{
    bool shown = false;
    int percent = 0;
    bool marquee = false;
};

// The field holds at most this many UTF-16 code units.
inline constexpr int kAccessibleTextLimit = 2047;

String notificationAccessibleText(const char* title, const char* text, const AccessibleProgress& progress,
                                  const char* const* actionLabels, int actionCount);

// Cuts a UTF-8 text after at most the given number of UTF-16 code units,
// never inside a character.
void cutToUtf16Units(String& text, int units);
