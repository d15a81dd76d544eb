#pragma once

#include "base/string/String.h"

// Labels are one line of at most this many characters (plus doubled '&').
inline constexpr int kMenuLabelCharacters = 512;

// The one-line menu label of a text: leading blanks skipped, cut to 512
// characters, tabs and line breaks turned into spaces, "<empty>" when nothing
// is left, and every '&' doubled when the menu would take it as a mnemonic.
void makeMenuLabel(const char* text, String& out, bool doubleAmpersands);
// makeMenuLabel without doubling.
void textLabel(const char* text, String& out);
// "Bitmap - %dx%d", or "Bitmap - dimensions unavailable" when a side is below 1.
void bitmapSizeLabel(int width, int height, String& out);

// A title cut to 16,384 bytes' worth of characters and trimmed to valid UTF-8.
String normalizeTitle(const char* text);
