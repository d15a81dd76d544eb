#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One format of a clipboard write: bytes in global memory, or a bitmap.
struct ClipItem
{
    UINT format = 0;
    std::vector<uint8_t> bytes;
    // CF_BITMAP: a 32-bpp bitmap of this size filled with pixels.
    int bitmapWidth = 0;
    int bitmapHeight = 0;
    std::vector<uint32_t> pixels;
};

ClipItem textItem(const std::string& utf8);
ClipItem bytesItem(UINT format, const std::vector<uint8_t>& bytes);
ClipItem dwordItem(UINT format, uint32_t value);
// A 32-bpp BI_RGB DIB, bottom-up as DIBs usually are; pixels given top-down.
ClipItem dibItem(int width, int height, const std::vector<uint32_t>& topDownPixels);
ClipItem bitmapItem(int width, int height, const std::vector<uint32_t>& topDownPixels);
// DROPFILES with wide names.
ClipItem dropItem(const std::vector<std::string>& utf8Paths);

UINT registeredFormat(const char* name);

// Opens the clipboard for window, waiting up to about a second while another
// thread holds it.
bool openClipboardPatiently(HWND window);

// Puts one item on the clipboard the caller has open; the handle is freed
// when the clipboard refuses it.
bool setClipItem(const ClipItem& item);

// The other program of the clipboard tests: a thread with its own window
// that writes the clipboard, so that the monitor sees foreign changes as it
// would from another program.
class ClipboardWriter
{
public:
    ClipboardWriter();
    ~ClipboardWriter();
    ClipboardWriter(const ClipboardWriter&) = delete;
    ClipboardWriter& operator=(const ClipboardWriter&) = delete;

    // Runs fn on the writer thread with its window and waits for it, while
    // the calling thread answers the messages the clipboard sends it.
    void run(const std::function<void(HWND)>& fn);

    // Puts the items on the clipboard in one transaction; the clipboard
    // sequence number after it, 0 when it failed.
    uint32_t write(const std::vector<ClipItem>& items);
    uint32_t writeText(const std::string& utf8) { return write({textItem(utf8)}); }
    uint32_t empty() { return write({}); }

    // Keeps the clipboard open on the writer thread until release.
    bool holdOpen();
    void release();

    HWND window() const { return m_window; }

private:
    static DWORD WINAPI threadMain(void* self);

    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    HWND m_window = nullptr;
    HANDLE m_ready = nullptr;
};

// Waits for an event while answering sent messages (the clipboard sends its
// owner messages synchronously).
bool waitAnsweringSentMessages(HANDLE event, DWORD timeoutMs);

// A message-only window of the calling thread, for tests that open the
// clipboard themselves.
class TestWindow
{
public:
    TestWindow();
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND get() const { return m_window; }

private:
    HWND m_window = nullptr;
};

// What the clipboard holds now, read on the calling thread.
std::vector<UINT> clipboardFormats(HWND owner);
bool clipboardText(HWND owner, std::string& utf8);
