#pragma once

// The screen's vertical dots per inch (LOGPIXELSY of the screen DC); 96 when
// the screen DC cannot be had.
int screenDpi();

// A length given at 96 dpi, at the given dpi.
int scaleForDpi(int value, int dpi);
