#pragma once

// Two flags a painter sets around a drawing call, so that code drawing into a
// surface (ours and plug-ins') can ask what kind of surface it draws into.
// Callers restore the previous value when done. UI thread only.

// The variant of the surface being drawn now; stores 2 for 2, else 1, and
// returns the previous value.
int setCurrentPopupVariant(int variant);
int currentPopupVariant();

// On while a surface is painted into a 32-bit buffer that a composition
// backdrop shows: GDI leaves the alpha channel of such a buffer at 0, so
// painters skip opaque fills, draw text through GDI+ and make what they drew
// opaque afterwards. Returns the previous value.
bool setAlphaPaintMode(bool on);
bool isAlphaPaintMode();
