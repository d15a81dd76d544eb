#pragma once

// What is on screen around a point, for the "Paste popup color" option that
// matches the popup to the application under it.

// The variant of the 32 x 32 screen square centred on (x, y): 2 dark, 1
// light, -1 undecided or failed.
int sampleScreenLuminance(int x, int y);

// The variant of a set of luminance values (each clamped to 0..255) by their
// median: below 80 dark, above 150 light, -1 in between, for a black capture
// (every value below 8, as protected or blank content gives) and for none.
int classifyLuminance(const int* values, int count);
