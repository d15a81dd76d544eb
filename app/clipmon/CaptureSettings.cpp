/*
 * A function-local static holds the settings, built with their defaults on the first call and
 * shared by every caller after that.
 */
#include "clipmon/CaptureSettings.h"

CaptureSettings& captureSettings()
{
    static CaptureSettings settings;
    return settings;
}
