/*
 * Checks the RAII wrappers against real Win32 objects. Each wrapper owns one handle, closes or
 * releases it when it ends, and passes it on when moved. release() gives ownership up, reset()
 * replaces the handle, and receive() lets an API write a handle into the slot. The tests confirm
 * each close through the system itself: handle information, GDI object type, registry queries,
 * loaded modules, lock counts and the clipboard owner. CountedUnknown is a minimal IUnknown whose
 * reference count can be read directly.
 */
#include "base/ScopedHandles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <utility>

namespace {

bool handleIsOpen(HANDLE handle)
{
    DWORD flags = 0;
    // GetHandleInformation fails on a closed handle, so success means the handle is still open.
    return GetHandleInformation(handle, &flags) != FALSE;
}

HANDLE newEvent()
{
    // An unnamed manual-reset event, created unsignalled.
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

// Counts its references like a COM object.
class CountedUnknown : public IUnknown
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Release never deletes, so the object can live on the stack and its count can be read
    // afterwards.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }

    // Starts at 1, for the reference the creator holds.
    ULONG references = 1;
};

}

TEST(ScopedHandles, KernelHandleIsClosedWhenItsLastOwnerEnds)
{
    HANDLE event = newEvent();
    ASSERT_NE(event, nullptr);
    {
        ScopedHandle first(event);
        // The move leaves first empty, so only second closes the event.
        ScopedHandle second(std::move(first));
        EXPECT_FALSE(first.isValid());
        EXPECT_EQ(second.get(), event);
        EXPECT_TRUE(handleIsOpen(event));
    }
    EXPECT_FALSE(handleIsOpen(event));

    // Neither failure value counts as a handle.
    EXPECT_FALSE(ScopedHandle(INVALID_HANDLE_VALUE).isValid());
    EXPECT_FALSE(ScopedHandle(nullptr).isValid());
    // A default find handle holds INVALID_HANDLE_VALUE, the value the find APIs use for failure.
    EXPECT_EQ(ScopedFindHandle().get(), INVALID_HANDLE_VALUE);
}

TEST(ScopedHandles, ReleaseHandsOverAndResetClosesAtOnce)
{
    HANDLE kept = newEvent();
    HANDLE replaced = newEvent();
    HANDLE received = newEvent();
    {
        ScopedHandle owner(kept);
        // release gives up ownership without closing, so kept stays open and is closed by hand at
        // the end.
        EXPECT_EQ(owner.release(), kept);
        EXPECT_FALSE(owner.isValid());

        owner.reset(replaced);
        // receive closes the current handle at once and returns the slot for an API to fill.
        HANDLE* slot = owner.receive();
        EXPECT_FALSE(handleIsOpen(replaced));
        *slot = received;
        EXPECT_EQ(owner.get(), received);
    }
    EXPECT_TRUE(handleIsOpen(kept));
    // The handle written through the slot is owned and closed along with the wrapper.
    EXPECT_FALSE(handleIsOpen(received));
    CloseHandle(kept);
}

TEST(ScopedHandles, GdiObjectIsDeselectedThenDeleted)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HGDIOBJ original = GetCurrentObject(dc, OBJ_BITMAP);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    {
        ScopedGdiObject<HBITMAP> owner(bitmap);
        {
            // The selection stores the bitmap the DC held before and puts it back when the
            // selection ends.
            ScopedSelectObject selection(dc, owner.get());
            EXPECT_TRUE(selection.isValid());
            EXPECT_EQ(selection.get(), original);
            EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bitmap);
        }
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), original);
        // Still alive after being deselected; it is deleted only when owner ends.
        EXPECT_NE(GetObjectType(bitmap), 0u);
    }
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    DeleteDC(dc);
}

TEST(ScopedHandles, RegistryKeyAndLibraryAreReleased)
{
    {
        ScopedRegistryKey key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.receive()), ERROR_SUCCESS);
        EXPECT_TRUE(key.isValid());
        HKEY raw = key.get();
        // reset closes the key at once, so querying the old raw key then fails.
        key.reset();
        EXPECT_NE(RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr),
                  ERROR_SUCCESS);
    }

    // Checked first, so the unload check is made only when this test itself loaded the library.
    HMODULE already = GetModuleHandleW(L"version.dll");
    {
        ScopedLibrary library(LoadLibraryW(L"version.dll"));
        ASSERT_TRUE(library.isValid());
        EXPECT_NE(GetModuleHandleW(L"version.dll"), nullptr);
    }
    if (already == nullptr) {
        EXPECT_EQ(GetModuleHandleW(L"version.dll"), nullptr);
    }
}

TEST(ScopedHandles, GlobalBlockIsUnlockedWhenTheLockEnds)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(memory, nullptr);
    {
        ScopedGlobalLock lock(memory);
        ASSERT_TRUE(lock.isValid());
        EXPECT_GE(lock.size(), 16u);
        lock.as<char>()[0] = 'q';
        // The lock count is 1 while the lock lives and back to 0 after it ends.
        EXPECT_EQ(GlobalFlags(memory) & GMEM_LOCKCOUNT, 1u);
    }
    EXPECT_EQ(GlobalFlags(memory) & GMEM_LOCKCOUNT, 0u);
    // A null global handle gives an invalid lock.
    EXPECT_FALSE(ScopedGlobalLock(nullptr).isValid());
    GlobalFree(memory);
}

TEST(ScopedHandles, ComPointerReleasesItsOneReference)
{
    CountedUnknown object;
    // The count is 2 before wrapping; the wrapper takes over one reference without adding another.
    object.AddRef();
    {
        ScopedComPtr<IUnknown> first(&object);
        ScopedComPtr<IUnknown> second(std::move(first));
        EXPECT_EQ(first.get(), nullptr);
        // Moving does not add a reference.
        EXPECT_EQ(object.references, 2u);
    }
    // Ending the wrapper releases exactly one reference.
    EXPECT_EQ(object.references, 1u);

    ScopedComPtr<IUnknown> kept;
    *kept.receive() = &object;
    // release hands the pointer back without calling Release.
    EXPECT_EQ(kept.release(), &object);
    EXPECT_EQ(object.references, 1u);
}

TEST(ScopedHandles, ClipboardIsClosedWhenTheOpenerEnds)
{
    // A message-only window is enough to own the clipboard.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    {
        ScopedClipboard clipboard(owner);
        ASSERT_TRUE(clipboard.isOpen());
        EXPECT_EQ(GetOpenClipboardWindow(), owner);
    }
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    DestroyWindow(owner);
}
