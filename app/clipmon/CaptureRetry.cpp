#include "clipmon/ClipboardMonitor.h"

#include "base/ThreadRandom.h"
#include "clipboard/ClipboardProbes.h"
#include "clipboard/PrivacyMarkerFormats.h"
#include "clipmon/CaptureRetry.h"
#include "clipmon/CaptureSettings.h"

void ClipboardMonitor::resetCaptureRetry()
{
    m_retryStep = 0;
    m_retryPending = false;
    m_retrySequence = 0;
    m_retryLate = false;
}

void ClipboardMonitor::scheduleCaptureRetry(bool pending)
{
    const int delay = captureRetryDelay(m_retryStep, threadRandom(0xFFFFFFFFu));
    if (delay < 0) {
        resetCaptureRetry();
        return;
    }
    m_retryPending = pending;
    setClientTimer(TIMER_CAPTURE_RETRY, delay);
    ++m_retryStep;
}

void ClipboardMonitor::retryCapture()
{
    // The probe below opens the clipboard: never under a running capture,
    // which looks at the clipboard again once it has ended.
    if (m_capturing) {
        m_captureRequested = true;
        return;
    }
    HWND owner = GetClipboardOwner();
    if (m_jobBusy || captureSettings().enabled == 0 || m_writing ||
        GetClipboardSequenceNumber() != m_retrySequence || owner == nullptr || owner == m_window) {
        resetCaptureRetry();
        return;
    }
    // A hung owner would hang us too when we ask for its delayed data.
    if (!IsHungAppWindow(owner) &&
        probeMainFormatData(m_window, privacyMarkerFormats().viewerIgnore) == MainFormatDataPresent) {
        // m_retryStep already counts this attempt, so the attempt of the
        // 500 ms step, about 1 s after the change, is the first late one.
        if (m_retryLate || m_retryStep >= kFirstLateCaptureRetryStep)
            m_sourceUnknown = true;
        captureClipboardChange();
        return;
    }
    scheduleCaptureRetry(true);
}
