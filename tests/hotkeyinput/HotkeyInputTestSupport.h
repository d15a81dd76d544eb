#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

// A dialog of the test's own, built in memory: a hotkey input control (100,
// with or without its "..." button, notifications on), a box "&Text" (101)
// whose mnemonic the control must not let through, OK and Cancel. It keeps
// what reached it; the dialog's thread writes, the script's reads.
inline constexpr wchar_t kTestDialogCaption[] = L"Hotkey input control test";
inline constexpr int kTestControl = 100;
inline constexpr int kTestTextBox = 101;

class HotkeyTestDialog
{
public:
    struct Notification
    {
        WORD code = 0;
        // WM_GETHOTKEY asked inside the notification.
        LRESULT valueInside = 0;
    };

    // Runs it modally on this thread; IDOK or IDCANCEL.
    INT_PTR run(bool withButton);

    std::vector<Notification> notifications() const;
    size_t notificationCount() const;
    int textBoxClicks() const;
    // Waits until the dialog has handled what was posted to it before: the
    // characters TranslateMessage queued for the keys it has seen.
    bool passBarrier(HWND dialog);

private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    bool m_withButton = false;
    mutable std::mutex m_lock;
    std::vector<Notification> m_notifications;
    int m_textBoxClicks = 0;
    WPARAM m_barrier = 0;
};

// The control's value and text, asked from the script's thread.
unsigned controlValue(HWND control);
// The layout's names, as the control shows them: of a key as SendInput
// sends it, and of the Ctrl, Shift and Alt keys.
std::wstring sentKeyName(WORD key);
std::wstring modifierName(WORD key);
// A left click on a window, as the mouse would deliver it to its centre.
void clickWindow(HWND window);
// Only the release of the left button over its centre: the button was
// pressed over a window that did not take the mouse capture.
void releaseOverWindow(HWND window);
