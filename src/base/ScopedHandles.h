#pragma once

// One owner per kind of Win32 resource, so that an early `return false` can
// never leak and the happy path reads as a straight line. Every owner is
// move-only: get() reads the resource, release() hands it over to the caller,
// reset() releases it now (and optionally takes a new one).

#include <windows.h>
#include <unknwn.h>

#include <utility>

template <typename Traits>
class ScopedResource
{
public:
    using Value = typename Traits::Value;

    ScopedResource() = default;
    explicit ScopedResource(Value value) : m_value(value) {}
    ~ScopedResource() { reset(); }

    ScopedResource(const ScopedResource&) = delete;
    ScopedResource& operator=(const ScopedResource&) = delete;
    ScopedResource(ScopedResource&& other) noexcept : m_value(other.release()) {}
    ScopedResource& operator=(ScopedResource&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    Value get() const { return m_value; }
    bool isValid() const { return !Traits::isEmpty(m_value); }
    explicit operator bool() const { return isValid(); }

    Value release()
    {
        Value value = m_value;
        m_value = Traits::empty();
        return value;
    }

    void reset(Value value = Traits::empty())
    {
        if (!Traits::isEmpty(m_value))
            Traits::close(m_value);
        m_value = value;
    }

    // For functions that return the resource through an out-parameter
    // (RegOpenKeyExW and the like); whatever was held is released first.
    Value* receive()
    {
        reset();
        return &m_value;
    }

private:
    Value m_value = Traits::empty();
};

struct KernelHandleTraits
{
    using Value = HANDLE;
    static Value empty() { return nullptr; }
    // CreateFile and a few others report failure as INVALID_HANDLE_VALUE,
    // the rest as null; neither may reach CloseHandle.
    static bool isEmpty(Value v) { return v == nullptr || v == INVALID_HANDLE_VALUE; }
    static void close(Value v) { CloseHandle(v); }
};

struct FindHandleTraits
{
    using Value = HANDLE;
    static Value empty() { return INVALID_HANDLE_VALUE; }
    static bool isEmpty(Value v) { return v == nullptr || v == INVALID_HANDLE_VALUE; }
    static void close(Value v) { FindClose(v); }
};

struct RegistryKeyTraits
{
    using Value = HKEY;
    static Value empty() { return nullptr; }
    static bool isEmpty(Value v) { return v == nullptr; }
    static void close(Value v) { RegCloseKey(v); }
};

struct LibraryTraits
{
    using Value = HMODULE;
    static Value empty() { return nullptr; }
    static bool isEmpty(Value v) { return v == nullptr; }
    static void close(Value v) { FreeLibrary(v); }
};

template <typename T>
struct GdiObjectTraits
{
    using Value = T;
    static Value empty() { return nullptr; }
    static bool isEmpty(Value v) { return v == nullptr; }
    static void close(Value v) { DeleteObject(reinterpret_cast<HGDIOBJ>(v)); }
};

struct IconTraits
{
    using Value = HICON;
    static Value empty() { return nullptr; }
    static bool isEmpty(Value v) { return v == nullptr; }
    static void close(Value v) { DestroyIcon(v); }
};

struct WinEventHookTraits
{
    using Value = HWINEVENTHOOK;
    static Value empty() { return nullptr; }
    static bool isEmpty(Value v) { return v == nullptr; }
    static void close(Value v) { UnhookWinEvent(v); }
};

using ScopedHandle = ScopedResource<KernelHandleTraits>;
using ScopedFindHandle = ScopedResource<FindHandleTraits>;
using ScopedRegistryKey = ScopedResource<RegistryKeyTraits>;
using ScopedLibrary = ScopedResource<LibraryTraits>;
// An icon of LoadImage or CreateIcon (not a shared one).
using ScopedIcon = ScopedResource<IconTraits>;
using ScopedWinEventHook = ScopedResource<WinEventHookTraits>;
template <typename T = HGDIOBJ>
using ScopedGdiObject = ScopedResource<GdiObjectTraits<T>>;

// Selects an object into a device context and puts the previous one back, so
// the context never goes back to its owner holding (and pinning) our object.
class ScopedSelectObject
{
public:
    ScopedSelectObject() = default;
    ScopedSelectObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(dc != nullptr ? SelectObject(dc, object) : nullptr) {}
    ~ScopedSelectObject() { reset(); }

    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;
    ScopedSelectObject(ScopedSelectObject&& other) noexcept
        : m_dc(std::exchange(other.m_dc, nullptr)), m_previous(std::exchange(other.m_previous, nullptr)) {}
    ScopedSelectObject& operator=(ScopedSelectObject&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_dc = std::exchange(other.m_dc, nullptr);
            m_previous = std::exchange(other.m_previous, nullptr);
        }
        return *this;
    }

    // The object that was selected before; null when the selection failed.
    HGDIOBJ get() const { return m_previous; }
    bool isValid() const { return m_dc != nullptr && m_previous != nullptr && m_previous != HGDI_ERROR; }

    // Leaves our object selected; the caller takes over the restore.
    HGDIOBJ release()
    {
        HGDIOBJ previous = m_previous;
        m_dc = nullptr;
        m_previous = nullptr;
        return previous;
    }

    void reset()
    {
        if (isValid())
            SelectObject(m_dc, m_previous);
        m_dc = nullptr;
        m_previous = nullptr;
    }

private:
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// Opens the clipboard for the life of the scope. Another program may hold it,
// so the caller checks isOpen() before touching its contents.
class ScopedClipboard
{
public:
    ScopedClipboard() = default;
    explicit ScopedClipboard(HWND owner) : m_open(OpenClipboard(owner) != FALSE) {}
    ~ScopedClipboard() { reset(); }

    ScopedClipboard(const ScopedClipboard&) = delete;
    ScopedClipboard& operator=(const ScopedClipboard&) = delete;
    ScopedClipboard(ScopedClipboard&& other) noexcept : m_open(other.release()) {}
    ScopedClipboard& operator=(ScopedClipboard&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_open = other.release();
        }
        return *this;
    }

    bool get() const { return m_open; }
    bool isOpen() const { return m_open; }
    explicit operator bool() const { return m_open; }

    // Leaves the clipboard open; the caller closes it.
    bool release() { return std::exchange(m_open, false); }

    void reset() { close(); }
    // Closes it now; false when it was not open or the system refused.
    bool close() { return std::exchange(m_open, false) && CloseClipboard() != FALSE; }

private:
    bool m_open = false;
};

// Locks a movable global block for the life of the scope.
class ScopedGlobalLock
{
public:
    ScopedGlobalLock() = default;
    explicit ScopedGlobalLock(HGLOBAL memory) : m_memory(memory), m_data(memory != nullptr ? GlobalLock(memory) : nullptr)
    {
        if (m_data == nullptr)
            m_memory = nullptr;
    }
    ~ScopedGlobalLock() { reset(); }

    ScopedGlobalLock(const ScopedGlobalLock&) = delete;
    ScopedGlobalLock& operator=(const ScopedGlobalLock&) = delete;
    ScopedGlobalLock(ScopedGlobalLock&& other) noexcept
        : m_memory(std::exchange(other.m_memory, nullptr)), m_data(std::exchange(other.m_data, nullptr)) {}
    ScopedGlobalLock& operator=(ScopedGlobalLock&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_memory = std::exchange(other.m_memory, nullptr);
            m_data = std::exchange(other.m_data, nullptr);
        }
        return *this;
    }

    // The locked bytes; null when the block could not be locked.
    void* get() const { return m_data; }
    template <typename T>
    T* as() const { return static_cast<T*>(m_data); }
    // The block's size in bytes (0 when nothing is locked).
    SIZE_T size() const { return m_memory != nullptr ? GlobalSize(m_memory) : 0; }
    bool isValid() const { return m_data != nullptr; }
    explicit operator bool() const { return isValid(); }

    // Leaves the block locked; the caller unlocks it.
    HGLOBAL release()
    {
        HGLOBAL memory = m_memory;
        m_memory = nullptr;
        m_data = nullptr;
        return memory;
    }

    void reset()
    {
        if (m_memory != nullptr)
            GlobalUnlock(m_memory);
        m_memory = nullptr;
        m_data = nullptr;
    }

private:
    HGLOBAL m_memory = nullptr;
    void* m_data = nullptr;
};

// Holds one reference of a COM object.
template <typename T>
class ScopedComPtr
{
public:
    ScopedComPtr() = default;
    // Takes over a reference the caller already owns (no AddRef).
    explicit ScopedComPtr(T* object) : m_object(object) {}
    ~ScopedComPtr() { reset(); }

    ScopedComPtr(const ScopedComPtr&) = delete;
    ScopedComPtr& operator=(const ScopedComPtr&) = delete;
    ScopedComPtr(ScopedComPtr&& other) noexcept : m_object(other.release()) {}
    ScopedComPtr& operator=(ScopedComPtr&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    bool isValid() const { return m_object != nullptr; }
    explicit operator bool() const { return isValid(); }

    T* release() { return std::exchange(m_object, nullptr); }

    void reset(T* object = nullptr)
    {
        if (m_object != nullptr)
            m_object->Release();
        m_object = object;
    }

    // For CoCreateInstance, QueryInterface and other out-parameters.
    T** receive()
    {
        reset();
        return &m_object;
    }
    void** receiveVoid() { return reinterpret_cast<void**>(receive()); }

private:
    T* m_object = nullptr;
};

// A device context of the whole screen (GetDC with no window).
struct ScreenDCTraits
{
    using Value = HDC;
    static Value empty() { return nullptr; }
    static bool isEmpty(Value v) { return v == nullptr; }
    static void close(Value v) { ReleaseDC(nullptr, v); }
};

// A device context made with CreateCompatibleDC.
struct MemoryDCTraits
{
    using Value = HDC;
    static Value empty() { return nullptr; }
    static bool isEmpty(Value v) { return v == nullptr; }
    static void close(Value v) { DeleteDC(v); }
};

// A block of GlobalAlloc that nobody else (such as the clipboard) took over.
struct GlobalMemoryTraits
{
    using Value = HGLOBAL;
    static Value empty() { return nullptr; }
    static bool isEmpty(Value v) { return v == nullptr; }
    static void close(Value v) { GlobalFree(v); }
};

// A block the system allocated for the caller to free with LocalFree (a
// security descriptor of GetNamedSecurityInfo, for one).
struct LocalMemoryTraits
{
    using Value = HLOCAL;
    static Value empty() { return nullptr; }
    static bool isEmpty(Value v) { return v == nullptr; }
    static void close(Value v) { LocalFree(v); }
};

using ScopedScreenDC = ScopedResource<ScreenDCTraits>;
using ScopedMemoryDC = ScopedResource<MemoryDCTraits>;
using ScopedGlobalMemory = ScopedResource<GlobalMemoryTraits>;
using ScopedLocalMemory = ScopedResource<LocalMemoryTraits>;
