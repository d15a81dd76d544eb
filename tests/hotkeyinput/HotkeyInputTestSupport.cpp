/*
 * Runs the modal dialog that the hotkey input control tests type into, built from a template
 * written in memory, and provides small key, value and mouse helpers. run writes four items: an
 * edit that becomes the hotkey control, a "&Text" checkbox, OK and Cancel. It passes the object as
 * the init parameter, and dialogProc stores it in DWLP_USER, installs the control with or without
 * its button, turns on notifications and gives it the focus. Notifications and text-box clicks are
 * stored under m_lock and read back through locked copies. passBarrier waits until the dialog has
 * handled everything posted before it.
 */
#include "HotkeyInputTestSupport.h"

#include "clipui/hotkeyinput/HotkeyInputControl.h"
#include "fixtures/WaitUntil.h"
#include "fixtures/dialogs/DialogScript.h"

#include <cstring>

namespace {

// Posted by passBarrier; dialogProc stores its wParam as the barrier that was reached.
constexpr UINT kBarrierMessage = WM_APP + 1;
// Predefined class ordinals, written after 0xFFFF in each item in place of a class name.
constexpr WORD kButtonClass = 0x0080;
constexpr WORD kEditClass = 0x0081;

// A dialog template in memory: DLGTEMPLATE, its strings, then DWORD-aligned
// DLGITEMTEMPLATEs, each with its class atom, text and no creation data.
class TemplateWriter
{
public:
    void dialog(DWORD style, short cx, short cy, const wchar_t* caption, WORD items)
    {
        DLGTEMPLATE header = {};
        header.style = style;
        header.cdit = items;
        header.cx = cx;
        header.cy = cy;
        put(&header, sizeof(header));
        word(0); // no menu
        word(0); // the dialog class
        text(caption);
        // Point size for DS_SETFONT, followed by the font face name.
        word(8);
        text(L"MS Shell Dlg");
    }

    void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD classAtom, const wchar_t* caption)
    {
        // Each DLGITEMTEMPLATE must start on a DWORD boundary, so zero bytes pad what came before.
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back(0);
        DLGITEMTEMPLATE item = {};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        put(&item, sizeof(item));
        word(0xFFFF);
        word(classAtom);
        text(caption);
        // Zero bytes of creation data.
        word(0);
    }

    const DLGTEMPLATE* get()
    {
        // DialogBoxIndirect wants the template DWORD-aligned.
        m_aligned.assign((m_bytes.size() + 3) / 4, 0);
        std::memcpy(m_aligned.data(), m_bytes.data(), m_bytes.size());
        return reinterpret_cast<const DLGTEMPLATE*>(m_aligned.data());
    }

private:
    void put(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    }
    void word(WORD value) { put(&value, sizeof(value)); }
    void text(const wchar_t* value) { put(value, (std::wcslen(value) + 1) * sizeof(wchar_t)); }

    std::vector<unsigned char> m_bytes;
    std::vector<DWORD> m_aligned;
};

}

INT_PTR HotkeyTestDialog::run(bool withButton)
{
    m_withButton = withButton;
    TemplateWriter writer;
    writer.dialog(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 180, 80,
                  kTestDialogCaption, 4);
    writer.item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 160, 14, kTestControl, kEditClass, L"");
    writer.item(BS_AUTOCHECKBOX | WS_TABSTOP, 10, 32, 80, 10, kTestTextBox, kButtonClass, L"&Text");
    writer.item(BS_DEFPUSHBUTTON | WS_TABSTOP, 66, 58, 50, 14, IDOK, kButtonClass, L"OK");
    writer.item(BS_PUSHBUTTON | WS_TABSTOP, 120, 58, 50, 14, IDCANCEL, kButtonClass, L"Cancel");
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), writer.get(), nullptr, dialogProc,
                                   reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK HotkeyTestDialog::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG stores the pointer; WM_COMMAND checks for this.
    auto* self = reinterpret_cast<HotkeyTestDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        self = reinterpret_cast<HotkeyTestDialog*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        HWND control = GetDlgItem(dialog, kTestControl);
        installHotkeyInputControl(control, self->m_withButton);
        setHotkeyInputNotify(control, true);
        SetFocus(control);
        // FALSE because the focus was set explicitly and must stay on the control.
        return FALSE;
    }
    case kBarrierMessage: {
        std::lock_guard<std::mutex> hold(self->m_lock);
        self->m_barrier = wParam;
        return TRUE;
    }
    case WM_COMMAND: {
        if (self == nullptr)
            return FALSE;
        const WORD id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (id == kTestControl && (code == HKN_CHANGED || code == HKN_CLEARED)) {
            // The value is asked for while the notification is still being handled, which is when
            // the control answers with held modifiers; tests expect 0x200 with Ctrl down.
            const LRESULT inside = SendMessageW(reinterpret_cast<HWND>(lParam), WM_GETHOTKEY, 0, 0);
            std::lock_guard<std::mutex> hold(self->m_lock);
            self->m_notifications.push_back(Notification{code, inside});
        } else if (id == kTestTextBox && code == BN_CLICKED) {
            std::lock_guard<std::mutex> hold(self->m_lock);
            ++self->m_textBoxClicks;
        } else if (id == IDOK || id == IDCANCEL) {
            EndDialog(dialog, id);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

std::vector<HotkeyTestDialog::Notification> HotkeyTestDialog::notifications() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_notifications;
}

size_t HotkeyTestDialog::notificationCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_notifications.size();
}

int HotkeyTestDialog::textBoxClicks() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_textBoxClicks;
}

bool HotkeyTestDialog::passBarrier(HWND dialog)
{
    // A counter that only grows gives each barrier a new number, so a value left by an earlier
    // barrier never satisfies a later wait.
    static WPARAM next = 0;
    const WPARAM barrier = ++next;
    PostMessageW(dialog, kBarrierMessage, barrier, 0);
    return waitUntil(
        [&] {
            std::lock_guard<std::mutex> hold(m_lock);
            return m_barrier == barrier;
        },
        10000);
}

unsigned controlValue(HWND control)
{
    return static_cast<unsigned>(SendMessageW(control, WM_GETHOTKEY, 0, 0));
}

std::wstring sentKeyName(WORD key)
{
    wchar_t name[64] = {};
    GetKeyNameTextW(static_cast<LONG>(sentKeyData(key)), name, 64);
    return name;
}

std::wstring modifierName(WORD key)
{
    wchar_t name[64] = {};
    // The scan code goes in bits 16 to 23 with no extended flag, which is the form GetKeyNameTextW
    // reads.
    GetKeyNameTextW(static_cast<LONG>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC) << 16), name, 64);
    return name;
}

namespace {

LPARAM centreOf(HWND window)
{
    RECT client = {};
    GetClientRect(window, &client);
    // Client coordinates of the centre; for example, an 18 by 20 client area gives (9, 10).
    return MAKELPARAM(client.right / 2, client.bottom / 2);
}

}

void clickWindow(HWND window)
{
    // Both messages are posted, so they reach the window in order through its own message loop.
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, centreOf(window));
    releaseOverWindow(window);
}

void releaseOverWindow(HWND window)
{
    PostMessageW(window, WM_LBUTTONUP, 0, centreOf(window));
}
