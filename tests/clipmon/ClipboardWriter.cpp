/*
 * Builds clipboard items of several formats and writes them from a separate thread with its own
 * message-only window, so clipboard changes arrive as if from another program. Callers hand work
 * to that thread through run, which posts a pointer to a Task on its stack and waits on the task's
 * event while answering sent messages, because the writer's clipboard calls can send synchronous
 * messages to windows of the waiting thread. The constructor waits for m_ready before returning,
 * since the thread's queue and window only exist after that. The free functions at the end read
 * the clipboard back on the calling thread.
 */
#include "clipmon/ClipboardWriter.h"

#include "entries/TopDownDibSection.h"

#include <shlobj.h>

#include <cstring>

namespace {

// A thread message id for posted Tasks; threadMain tells it apart from window messages by its null
// hwnd.
constexpr UINT kRunTask = WM_APP + 17;

// Built on run's stack; the writer thread calls fn and then sets done, which run waits on.
struct Task
{
    const std::function<void(HWND)>* fn;
    HANDLE done;
};

std::wstring wide(const std::string& utf8)
{
    // The first call measures the UTF-16 length and the second fills exactly that many characters;
    // the explicit input length means no terminator is counted.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), static_cast<int>(utf8.size()), text.data(), n);
    return text;
}

std::vector<uint8_t> wideBytes(const std::wstring& text)
{
    // One extra zeroed wchar_t supplies the terminator: "ab" becomes 3 wide characters, 6 bytes
    // with a 2-byte wchar_t.
    std::vector<uint8_t> bytes((text.size() + 1) * sizeof(wchar_t), 0);
    std::memcpy(bytes.data(), text.c_str(), text.size() * sizeof(wchar_t));
    return bytes;
}

HANDLE globalCopy(const std::vector<uint8_t>& bytes)
{
    // An empty vector still gets a one-byte zeroed block, so the clipboard always receives a
    // nonempty allocation.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.empty() ? 1 : bytes.size());
    if (memory == nullptr)
        return nullptr;
    if (!bytes.empty()) {
        void* p = GlobalLock(memory);
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(memory);
    }
    return memory;
}

HBITMAP makeBitmap(const ClipItem& item)
{
    // The top-down DIB description uploads the pixels into a device-compatible bitmap, the handle
    // type CF_BITMAP takes.
    BITMAPINFO info = topDownBitmapInfo(item.bitmapWidth, item.bitmapHeight);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, item.bitmapWidth, item.bitmapHeight);
    if (bitmap != nullptr)
        SetDIBits(screen, bitmap, 0, static_cast<UINT>(item.bitmapHeight), item.pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

}

ClipItem textItem(const std::string& utf8)
{
    ClipItem item;
    item.format = CF_UNICODETEXT;
    item.bytes = wideBytes(wide(utf8));
    return item;
}

ClipItem bytesItem(UINT format, const std::vector<uint8_t>& bytes)
{
    ClipItem item;
    item.format = format;
    item.bytes = bytes;
    return item;
}

ClipItem dwordItem(UINT format, uint32_t value)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytesItem(format, bytes);
}

ClipItem dibItem(int width, int height, const std::vector<uint32_t>& topDownPixels)
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    ClipItem item;
    item.format = CF_DIB;
    item.bytes.resize(sizeof(header) + static_cast<size_t>(width) * height * 4);
    std::memcpy(item.bytes.data(), &header, sizeof(header));
    for (int row = 0; row < height; ++row) {
        // Row order is reversed for the bottom-up layout: with height 3, top-down row 0 lands at
        // row offset 2 after the header.
        std::memcpy(item.bytes.data() + sizeof(header) + static_cast<size_t>(height - 1 - row) * width * 4,
                    topDownPixels.data() + static_cast<size_t>(row) * width, static_cast<size_t>(width) * 4);
    }
    return item;
}

ClipItem bitmapItem(int width, int height, const std::vector<uint32_t>& topDownPixels)
{
    ClipItem item;
    item.format = CF_BITMAP;
    item.bitmapWidth = width;
    item.bitmapHeight = height;
    item.pixels = topDownPixels;
    return item;
}

ClipItem dropItem(const std::vector<std::string>& utf8Paths)
{
    DROPFILES header = {};
    // pFiles is the byte offset of the name list, which starts right after the header.
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::vector<uint8_t> bytes(sizeof(header));
    std::memcpy(bytes.data(), &header, sizeof(header));
    for (const std::string& path : utf8Paths) {
        const std::vector<uint8_t> name = wideBytes(wide(path));
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    // Each name already ends in its own wide null; these two bytes add the empty wide string that
    // ends the list.
    bytes.push_back(0);
    bytes.push_back(0);
    return bytesItem(CF_HDROP, bytes);
}

bool openClipboardPatiently(HWND window)
{
    // 200 tries 5 ms apart give up after about a second.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (OpenClipboard(window))
            return true;
        Sleep(5);
    }
    return false;
}

bool setClipItem(const ClipItem& item)
{
    if (item.format == CF_BITMAP) {
        HBITMAP bitmap = makeBitmap(item);
        // Once SetClipboardData succeeds the clipboard owns the handle; it is freed here only on
        // failure.
        if (bitmap != nullptr && SetClipboardData(CF_BITMAP, bitmap) != nullptr)
            return true;
        if (bitmap != nullptr)
            DeleteObject(bitmap);
        return false;
    }
    HGLOBAL memory = globalCopy(item.bytes);
    if (memory != nullptr && SetClipboardData(item.format, memory) != nullptr)
        return true;
    if (memory != nullptr)
        GlobalFree(memory);
    return false;
}

UINT registeredFormat(const char* name)
{
    return RegisterClipboardFormatA(name);
}

bool waitAnsweringSentMessages(HANDLE event, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction keeps elapsed correct when GetTickCount wraps around.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
        const DWORD r = MsgWaitForMultipleObjects(1, &event, FALSE, timeoutMs - elapsed, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0)
            return true;
        if (r == WAIT_OBJECT_0 + 1) {
            MSG msg;
            // Peeking with PM_QS_SENDMESSAGE delivers pending sent messages to their window
            // procedures without removing posted ones.
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        return false;
    }
}

ClipboardWriter::ClipboardWriter()
{
    m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_thread = CreateThread(nullptr, 0, threadMain, this, 0, &m_threadId);
    WaitForSingleObject(m_ready, 10000);
}

ClipboardWriter::~ClipboardWriter()
{
    // WM_QUIT ends the thread's GetMessage loop, after which it destroys its window and exits;
    // waiting on the thread handle waits for that.
    PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    // The writer may still own the clipboard: destroying its window sends
    // this thread nothing, but answering is harmless.
    waitAnsweringSentMessages(m_thread, 10000);
    CloseHandle(m_thread);
    CloseHandle(m_ready);
}

DWORD WINAPI ClipboardWriter::threadMain(void* self)
{
    auto* writer = static_cast<ClipboardWriter*>(self);
    writer->m_window = CreateWindowExW(0, L"STATIC", L"clipboard writer", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    MSG msg;
    // Forces the thread's message queue into existence before m_ready is set, so later
    // PostThreadMessage calls have a queue to land in.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(writer->m_ready);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == kRunTask) {
            auto* task = reinterpret_cast<Task*>(msg.lParam);
            (*task->fn)(writer->m_window);
            // run is signalled only after fn returns, so anything fn captured by reference stays
            // in use until then.
            SetEvent(task->done);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DestroyWindow(writer->m_window);
    return 0;
}

void ClipboardWriter::run(const std::function<void(HWND)>& fn)
{
    Task task = {&fn, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    PostThreadMessageW(m_threadId, kRunTask, 0, reinterpret_cast<LPARAM>(&task));
    waitAnsweringSentMessages(task.done, 30000);
    CloseHandle(task.done);
}

uint32_t ClipboardWriter::write(const std::vector<ClipItem>& items)
{
    uint32_t sequence = 0;
    run([&](HWND window) {
        if (!openClipboardPatiently(window))
            return;
        // EmptyClipboard makes window the owner; if it fails, or any item fails, sequence stays 0.
        bool ok = EmptyClipboard() != FALSE;
        for (const ClipItem& item : items) {
            if (!setClipItem(item))
                ok = false;
        }
        CloseClipboard();
        if (ok)
            sequence = GetClipboardSequenceNumber();
    });
    return sequence;
}

bool ClipboardWriter::holdOpen()
{
    bool open = false;
    // The clipboard stays open on the writer window, because the CloseClipboard in release must
    // run on this same thread.
    run([&](HWND window) { open = OpenClipboard(window) != FALSE; });
    return open;
}

void ClipboardWriter::release()
{
    run([](HWND) { CloseClipboard(); });
}

TestWindow::TestWindow()
{
    m_window = CreateWindowExW(0, L"STATIC", L"clipboard test", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
}

TestWindow::~TestWindow()
{
    DestroyWindow(m_window);
}

std::vector<UINT> clipboardFormats(HWND owner)
{
    std::vector<UINT> formats;
    if (!OpenClipboard(owner))
        return formats;
    // Enumeration starts at 0, each call takes the previous format, and the loop ends when 0 comes
    // back.
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f))
        formats.push_back(f);
    CloseClipboard();
    return formats;
}

bool clipboardText(HWND owner, std::string& utf8)
{
    if (!OpenClipboard(owner))
        return false;
    bool ok = false;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data != nullptr) {
        const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(data));
        if (text != nullptr) {
            // A length of -1 makes the count include the terminator, so the string is sized n - 1.
            const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
            utf8.assign(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
            WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), n, nullptr, nullptr);
            GlobalUnlock(data);
            ok = true;
        }
    }
    CloseClipboard();
    return ok;
}
