#include "clipboard/PrivacyMarkerFormats.h"

#include <windows.h>

const PrivacyMarkerFormats& privacyMarkerFormats()
{
    // A function-local static is initialised exactly once, also when threads
    // race to the first use.
    static const PrivacyMarkerFormats formats = {
        RegisterClipboardFormatA("Clipboard Viewer Ignore"),
        RegisterClipboardFormatA("ExcludeClipboardContentFromMonitorProcessing"),
        RegisterClipboardFormatA("CanIncludeInClipboardHistory"),
        RegisterClipboardFormatA("CanUploadToCloudClipboard"),
    };
    return formats;
}
