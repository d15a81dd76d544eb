#pragma once

#include "base/string/String.h"

// The settings of the main section that the capture and the history read,
// with their compiled-in defaults. The shell's settings load writes them;
// the capture reads them as they stand, unclamped.
struct CaptureSettings
{
    int enabled = 1;             // "enabled": monitoring on
    int historySize = 20;        // "historysize"
    int memoryHistoryMb = 512;   // "memoryhistorymb": budget of memory storage
    int noTextEntries = 0;       // "notextentries"
    int noBitmapEntries = 0;     // "nobmpentries"
    int noFileEntries = 0;       // "nofileentries"
    int noOtherEntries = 0;      // "nootherentries"
    int ignoreSensitive = 1;     // "ignoresensitive"
    int ageClear = 0;            // "ageclear"
    int ageClearMinutes = 1440;  // "ageclearminutes"
    int clearLastOnReset = 0;    // "clearlastonreset"
    int playWavCopy = 0;         // "play_wav_copy"
    String wavCopy = "click.wav";  // "wav_copy"
};

CaptureSettings& captureSettings();
